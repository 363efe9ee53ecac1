; Heartbeat blinker for a PIC12C509A: an LED from VDD to GP0 (lit when GP0
; is low) beats twice, then rests. The program is spread over small blocks
; at scattered addresses, a table crossing a HEX record boundary, a lone
; word at the top of program memory and the ID words just above it, so its
; image is sparse and uneven.
        processor 12C509A
        #include <p12c509a.inc>
        radix     hex
        __config  _IntRC_OSC & _WDT_OFF & _CP_OFF & _MCLRE_OFF
        __idlocs  1A5F

STEP    equ     07              ; position in the beat pattern
COUNT1  equ     08
COUNT2  equ     09

; Reset starts at the top word, which leaves the oscillator calibration in
; W and runs on into address 0.
        org     000
        movwf   OSCCAL
        goto    init

        org     051
pause:                          ; about 65 ms at 4 MHz
        clrf    COUNT1
        movlw   .85
        movwf   COUNT2
pause_loop:
        decfsz  COUNT1, F
        goto    pause_loop
        decfsz  COUNT2, F
        goto    pause_loop
        retlw   0

        org     0A3
init:
        movlw   b'11111110'
        tris    GPIO            ; GP0 is an output
        clrf    STEP
loop:
        movf    STEP, W
        andlw   07
        call    beat            ; W = 1 where the LED is lit
        xorlw   0FF             ; the LED is lit by a low pin
        movwf   GPIO
        call    pause
        incf    STEP, F
        goto    loop

; The beat pattern, one step per pause. Calls and computed gotos reach only
; the first 256 words, and the table ends below that.
        org     0F1
beat:
        addwf   PCL, F
        retlw   1
        retlw   0
        retlw   1
        nop                     ; a zero word in the middle of the image
        retlw   0
        retlw   0
        retlw   0
        retlw   0
        retlw   0

; The calibration word; a real part comes with its own value here.
        org     3FF
        movlw   70
        end
