; Port corners of a PIC16F505: RC5 stays T0CKI's input while T0CS is 1,
; whatever TRIS and the latch say, and a read-only COMF PORTC, W leaves it
; so, until a TRIS after T0CS is cleared gives it back. Then, in a loop,
; RB4 (an I/O pin with the internal oscillator), RB0, RB1 and RB3, with
; nothing driving them from outside, read 1 as inputs while the weak
; pull-ups are on, whether they drove 1 or 0 as outputs before, and 0 once
; the pull-ups go off; a write to the latch leaves what an input pin reads
; as it is. Before the loop, register 0x0F written directly while FSR
; selects bank 3 is the one register 0x0F of every bank.
        processor 16F505
        #include <p16f505.inc>
        __config  _IntRC_OSC_RB4EN & _WDT_OFF & _CP_OFF & _MCLRE_OFF
        radix     hex

SEEN    equ     08

        org     0
        movwf   OSCCAL
        movlw   0x3f
        movwf   PORTC
        clrw
        tris    PORTC           ; RC outputs, but RC5 stays T0CKI's
        movf    PORTC, W
        movwf   SEEN
        comf    PORTC, W        ; read only: RC5 stays an input
        movwf   SEEN
        movlw   b'11011111'     ; T0CS = 0
        option
        movf    PORTC, W        ; RC5 still T0CKI's
        movwf   SEEN
        clrw
        tris    PORTC           ; RC5 given back
        movf    PORTC, W
        movwf   SEEN
        movlw   0x60            ; bank 3
        movwf   FSR
        movlw   0x5c
        movwf   0x0f            ; shared by the banks
        movlw   0xc5
        movwf   0x1f            ; 0x7f
        clrf    FSR
        movf    0x0f, W
        movwf   SEEN
loop:
        movlw   b'10011111'     ; pull-ups on
        option
        movlw   0x3f
        movwf   PORTB
        clrw
        tris    PORTB           ; RB outputs at 1 (RB3 is an input)
        movf    PORTB, W
        movwf   SEEN
        movlw   0x3f
        tris    PORTB           ; inputs: the pulled-up pins read 1
        movf    PORTB, W
        movwf   SEEN
        movlw   b'11011111'     ; pull-ups off
        option
        movf    PORTB, W        ; the pins fall to 0
        movwf   SEEN
        clrf    PORTB
        clrw
        tris    PORTB
        movlw   b'10011111'     ; pull-ups on with the outputs at 0
        option
        movlw   0x3f
        tris    PORTB           ; inputs: the pulled-up pins read 1
        movf    PORTB, W
        movwf   SEEN
        movlw   0x10
        movwf   PORTB           ; the latch changes, the input pins not
        movf    PORTB, W
        movwf   SEEN
        goto    loop
        end
