; Memory walk for a PIC16F505: fills the sixteen banked registers of all
; four RAM banks through FSR and INDF, adds each bank up again, and shows
; each bank's sum on port C and the time a pass took, counted by TMR0
; through its prescaler, on port B. The adding up lives in the second page
; of program memory, reached through PA0.
        processor 16F505
        #include <p16f505.inc>
        __config  _IntRC_OSC_RB4EN & _WDT_OFF & _CP_OFF & _MCLRE_OFF
        radix     dec

PASS    equ     0x08            ; 0x08 to 0x0F are the same in every bank
COUNT   equ     0x09
SUM     equ     0x0A
TICKS   equ     0x0B
FIRST   equ     0x10            ; the first banked register

        org     0
start:
        movwf   OSCCAL          ; the calibration the reset vector left in W
        clrf    PORTB
        clrf    PORTC
        movlw   b'001000'       ; RB3 can only be an input
        tris    PORTB
        clrf    PASS
pass_loop:
        movlw   b'11000001'     ; no wake-up, no pull-ups, TMR0 counts
        btfsc   PASS, 0         ; instruction cycles through the prescaler:
        movlw   b'11000000'     ; 1:4 on even passes, 1:2 on odd ones
        option
        movlw   0x00            ; port C all outputs on even passes,
        btfsc   PASS, 0         ; RC5 to RC3 inputs on odd ones
        movlw   b'111000'
        tris    PORTC
        clrf    TMR0            ; also clears the prescaler
        call    fill_banks
        bsf     STATUS, PA0
        call    sum_banks       ; in page 1
        bcf     STATUS, PA0     ; back to page 0 for the GOTOs that follow
        movf    TMR0, W
        movwf   TICKS
        movwf   PORTB
        incf    PASS, F
        bsf     STATUS, PA0
        goto    turn            ; a jump to page 1 and back
back:
        goto    pass_loop

; Every banked register gets its own FSR address, mixed with the pass.
; Setting bit 4 after each step skips from 0x?0 to 0x?0 + 0x10, past the
; registers every bank shares, into the next bank.
fill_banks:
        movlw   FIRST
        movwf   FSR
        movlw   64
        movwf   COUNT
fill_loop:
        movf    FSR, W
        xorwf   PASS, W
        movwf   INDF
        incf    FSR, F
        bsf     FSR, 4
        decfsz  COUNT, F
        goto    fill_loop
        retlw   0

; Page 1, entered with PA0 set, so that its GOTOs stay in this page.
        org     0x200
sum_banks:
        movlw   FIRST
        movwf   FSR
bank_loop:
        clrf    SUM
        movlw   16
        movwf   COUNT
sum_loop:
        movf    INDF, W
        addwf   SUM, F
        incf    FSR, F
        decfsz  COUNT, F
        goto    sum_loop
        decf    FSR, F          ; FSR back on this bank's last register
        call    show
        incf    FSR, F          ; on to the next bank,
        bsf     FSR, 4
        movf    FSR, W          ; until the bank bits come round to 0
        andlw   b'01100000'
        btfss   STATUS, Z
        goto    bank_loop
        retlw   0

; SUM on port C, and into the bank's first register: a direct address
; from 0x10 up reaches the bank that FSR selects.
show:
        movf    SUM, W
        movwf   PORTC
        movwf   FIRST
        movf    PORTC, W        ; the input pins of port C read 0
        xorwf   FIRST, F
        retlw   0

turn:
        bcf     STATUS, PA0
        goto    back

        end
