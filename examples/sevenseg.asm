; Seven-segment decoder for a PIC16C57: shows the hexadecimal digit set on
; RA3..RA0 on a common-cathode display on port B (segment a on RB0 up to
; segment g on RB6) and blinks the decimal point on RB7. The code spans all
; four pages of program memory, so every call and goto into another page
; sets the page bits PA1:PA0 first.
        processor 16C57
        #include <p16c57.inc>
        radix     hex
        __config  _XT_OSC & _WDT_OFF & _CP_OFF

BLINK   equ     08              ; RB7 (decimal point) state
COUNT1  equ     09
COUNT2  equ     0A

; Page 0: start-up and the main loop.
        org     000
start:
        movlw   0F
        tris    PORTA           ; RA3..RA0 are inputs
        clrw
        tris    PORTB           ; all segments are outputs
        clrf    BLINK
        pagesel lamp_test
        call    lamp_test
        pagesel main
main:
        movf    PORTA, W
        andlw   0F
        pagesel segments
        call    segments        ; W = segment pattern of the digit
        pagesel main
        iorwf   BLINK, W
        movwf   PORTB
        movlw   80
        xorwf   BLINK, F
        pagesel pause
        call    pause
        pagesel main
        goto    main

; Page 1: the segment table. A computed goto reaches only the first 256
; words of a page, so the table starts the page.
        org     200
segments:
        addwf   PCL, F
        retlw   b'00111111'     ; 0
        retlw   b'00000110'     ; 1
        retlw   b'01011011'     ; 2
        retlw   b'01001111'     ; 3
        retlw   b'01100110'     ; 4
        retlw   b'01101101'     ; 5
        retlw   b'01111101'     ; 6
        retlw   b'00000111'     ; 7
        retlw   b'01111111'     ; 8
        retlw   b'01101111'     ; 9
        retlw   b'01110111'     ; A
        retlw   b'01111100'     ; b
        retlw   b'00111001'     ; C
        retlw   b'01011110'     ; d
        retlw   b'01111001'     ; E
        retlw   b'01110001'     ; F

; Page 2: a pause of about 0.2 s at 4 MHz.
        org     400
pause:
        clrf    COUNT1
        clrf    COUNT2
pause_loop:
        decfsz  COUNT1, F
        goto    pause_loop
        decfsz  COUNT2, F
        goto    pause_loop
        retlw   0

; Page 3: lights every segment for one pause at start-up.
        org     600
lamp_test:
        movlw   0FF
        movwf   PORTB
        pagesel pause
        call    pause
        clrf    PORTB
        retlw   0

; Reset vector, the last word of the 2K. Reset clears PA1:PA0, so this goto
; lands on page 0.
        org     7FF
        goto    start
        end
