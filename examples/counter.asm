; Port counter for a PIC16C54: counts up on port B, with a short delay
; between steps so that the count can be watched on LEDs.
        processor 16C54
        radix     hex

PORTB   equ     06
COUNT   equ     07
DELAY   equ     08

        org     0
start:
        clrw
        tris    PORTB           ; every pin of port B is an output
        clrf    COUNT
loop:
        movf    COUNT, W
        movwf   PORTB
        clrf    DELAY
wait:
        decfsz  DELAY, F
        goto    wait
        incf    COUNT, F
        goto    loop

        org     1FF             ; reset vector
        goto    start
        end
