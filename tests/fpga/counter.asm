; Counts the rising edges of the T0CKI pin in TMR0 (T0CS = 1, no
; prescaler) and shows the count on PORTB and its complement on PORTC,
; and on PORTA bits 4 to 7 of it each time the count passes a multiple of
; 16. Assembled for the PIC16C55 with gpasm -p p16c55 -D CONFIG=<config
; word>.
        #include <p16c55.inc>
        __config CONFIG
        org     0
        movlw   b'11101000'     ; T0CS 1, rising edges, PSA 1: TMR0 1:1
        option
        clrw
        tris    PORTA
        tris    PORTB
        tris    PORTC
loop    movf    TMR0, w
        movwf   PORTB
        movwf   PORTC
        comf    PORTC, f
        andlw   0x0f
        btfss   STATUS, Z
        goto    loop
        swapf   TMR0, w
        movwf   PORTA
        goto    loop
        end
