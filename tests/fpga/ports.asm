; Runs every kind of instruction in a loop and puts each result on port 6
; (PORTB or GPIO), together with STATUS, TMR0 and the input pins, and turns
; port 6's pull-ups on and off, so that a synthesized core that computes
; anything differently from its RTL shows it on the pins within a few
; cycles. Assembles for the PIC16C57 and the
; PIC12C509A (gpasm -p p16c57 or -p p12c509a).
        radix   hex
#ifdef __12C509A
        #include <p12c509a.inc>
#else
        #include <p16c57.inc>
#endif

X       equ     10              ; bank 0 on both parts
Y       equ     11
N       equ     12
BANKED  equ     30              ; bank 1 on both parts

        org     000
start:
        clrw
        tris    6               ; port 6 drives every pin
        movlw   b'11000010'     ; TMR0 from the clock, prescaler 1:8
        option
        movlw   5A
        movwf   X
        movlw   0C3
        movwf   Y
loop:
        movf    X, W
        addwf   Y, F            ; arithmetic, with its flags
        call    show_y
        subwf   Y, F
        call    show_y
        movf    X, W
        subwf   Y, W
        movwf   6
        movf    STATUS, W
        movwf   6
        andwf   Y, F            ; logic
        call    show_y
        iorwf   Y, F
        call    show_y
        xorwf   Y, F
        call    show_y
        comf    Y, F
        call    show_y
        incf    Y, F
        call    show_y
        decf    Y, F
        call    show_y
        rlf     Y, F            ; rotates through carry
        call    show_y
        rrf     X, F
        rrf     Y, F
        call    show_y
        swapf   Y, F
        call    show_y
        bsf     Y, 0            ; bits and skips
        bcf     Y, 7
        btfsc   X, 3
        bsf     Y, 4
        btfss   X, 5
        bcf     Y, 2
        call    show_y
        movlw   3               ; counted loop with DECFSZ, then INCFSZ
        movwf   N
count:
        decfsz  N, F
        goto    count
        movlw   0FE
        movwf   N
        incfsz  N, F
        goto    $-1
        movf    X, W            ; a computed jump into a table
        andlw   07
        call    table
        iorlw   10
        xorlw   0A5
        andlw   7E
        movwf   6
        movlw   BANKED          ; indirect addressing into bank 1
        movwf   FSR
        movf    Y, W
        movwf   INDF
        incf    INDF, F
        movf    INDF, W
        movwf   6
        clrf    FSR
        movf    TMR0, W         ; the timer
        movwf   6
        movlw   0FF             ; the input pins, read with TRIS at all ones
        tris    6
        movf    6, W
        movwf   N
        clrw
        tris    6
        movf    N, W
        movwf   6
        movf    X, W            ; pull-ups on port 6 while X<6> is 0
        andlw   40
        iorlw   82
        option
        clrf    Y               ; CLRF, CLRW, then the next round
        movf    Y, W
        movwf   6
        incf    X, F
        movf    X, W
        movwf   Y
        goto    loop

show_y:
        movf    Y, W
        movwf   6
        retlw   0

table:
        addwf   PCL, F
        retlw   11
        retlw   22
        retlw   44
        retlw   88
        retlw   0F0
        retlw   0F
        retlw   0
        retlw   0FF
        end
