; The register file of the PIC16C57 on the pins: walks FSR round every
; banked register (0x10-0x1F of banks 0 to 3), and shows on PORTB and
; PORTC what each instruction reads where the core reads a register the
; instruction before wrote (the bypass), through INDF with FSR written by
; the instruction before, by direct addressing in the bank FSR has just
; changed to, in a shared register (0x08), and on PORTC's pins read by the
; instruction after TRIS stops driving them. Every register gets a value
; of its own, so a read from the wrong register, or a stale one, shows.
; gpasm -p p16c57 ram.asm
        radix   hex
        #include <p16c57.inc>
        __config _XT_OSC & _WDT_OFF & _CP_OFF

SHARED  equ     08              ; the same in every bank
BANKED  equ     1F              ; the last register of the bank FSR selects

        org     000
start:
        clrw
        tris    PORTB           ; both ports drive every pin
        tris    PORTC
        movlw   10              ; the first banked register of bank 0
        movwf   FSR
next:
        movf    FSR, W          ; a value of the register's own
        xorlw   0A5
        movwf   INDF            ; written through INDF
        movf    INDF, W         ; and read by the next instruction
        movwf   PORTB
        incf    INDF, F         ; read, changed and written
        swapf   INDF, W         ; and read by the next instruction
        movwf   PORTC
        incf    FSR, F          ; FSR written, then read through:
        movf    INDF, W         ; what the last pass left there
        movwf   PORTB
        movf    BANKED, W       ; in the bank FSR selects now
        movwf   PORTC
        addwf   SHARED, F
        movf    SHARED, W
        movwf   PORTB
        movlw   0F0             ; PORTC<7:4> inputs, which outside holds low
        tris    PORTC
        rlf     PORTC, F        ; read by the next instruction, into the latch
        clrw
        tris    PORTC           ; which the pins then show
        movf    FSR, W
        andlw   0F
        btfss   STATUS, Z
        goto    next
        movlw   10              ; past 0x?F: on to 0x10 of the next bank
        addwf   FSR, F
        goto    next
        end
