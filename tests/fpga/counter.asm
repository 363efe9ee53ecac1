; Counts the rising edges of the T0CKI pin in TMR0 (T0CS = 1, no
; prescaler) and shows the count on PORTB, and on PORTA its bits 4 to 7
; each time the count passes a multiple of 16. Assembled for the
; PIC16C54 with gpasm -p p16c54 -D CONFIG=<config word>.
        #include <p16c54.inc>
        __config CONFIG
        org     0
        movlw   b'11101000'     ; T0CS 1, rising edges, PSA 1: TMR0 1:1
        option
        clrw
        tris    PORTA
        tris    PORTB
loop    movf    TMR0, w
        movwf   PORTB
        andlw   0x0f
        btfss   STATUS, Z
        goto    loop
        swapf   TMR0, w
        movwf   PORTA
        goto    loop
        end
