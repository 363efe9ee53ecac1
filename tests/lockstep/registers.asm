; What the register file does where few programs go: two RETLWs before
; any CALL return to 0 (both levels of the stack start at 0), the
; registers below 0x10 are the same in every bank, written and read
; directly and through INDF with FSR's bank bits set, and each bank's 0x10
; to 0x1F are its own.
; Assembled for each part with gpasm -p PART -D CONFIG=<config word,
; watchdog off> -D BANKS=<banks>.
        __config CONFIG
FLAG    equ     0x10
        org     0
        btfsc   FLAG, 1
        goto    banks
        incf    FLAG, f
        retlw   0x12            ; no CALL yet: back to 0, twice
banks   movlw   0x20            ; bank 1
        movwf   4
        movlw   0xa5
        movwf   0x0f            ; a register of every bank
        movlw   0x5a
        movwf   0x1f            ; bank 1's own
        movlw   0x2e            ; INDF: 0x0E through bank 1
        movwf   4
        movlw   0x3c
        movwf   0
  if BANKS > 2
        movlw   0x60            ; bank 3
        movwf   4
        incf    0x0f, f
        incf    0x0e, f
        movlw   0xc3
        movwf   0x1f
  endif
        clrf    4               ; bank 0
        movf    0x0f, w
        movwf   0x11
        movf    0x0e, w
        movwf   0x12
        movf    0x1f, w
        movwf   0x13
        movlw   0x0f            ; INDF: 0x0F through bank 0
        movwf   4
        movf    0, w
        movwf   0x14
loop    goto    loop
        end
