; TMR0 and GPIO corners of a PIC12C509A with MCLR enabled, in a loop: GP3
; is the MCLR pin and reads 1; GP2 stays T0CKI's input while T0CS is 1,
; whatever TRIS and the latch say, and a read-only COMF GPIO, W leaves it
; so; after T0CS changes, GP2 follows it at a TRIS, or at a write to GPIO
; of a value that differs from what the pins read (one bit is enough),
; not at a write of what they read. Then TMR0 through
; the prescaler: an OPTION write that changes only T0SE, which starts the
; prescaler again, a PS change while the prescaler counts, and a TMR0
; write followed at once by an OPTION write that turns the pull-ups on.
; (gpsim's TMR0 stops after some OPTION writes while it counts, such as a
; larger PS: the changes here are those it takes.)
        processor 12C509A
        #include <p12c509a.inc>
        __config  _IntRC_OSC & _WDT_OFF & _CP_OFF & _MCLRE_ON
        radix     hex

SEEN    equ     07

        org     0
start:
        movwf   OSCCAL
        movlw   b'11111111'     ; T0CS = 1: GP2 is T0CKI's
        option
        clrw
        tris    GPIO            ; all outputs but GP2 (and GP3, an input)
        movlw   0xff
        movwf   GPIO
        movf    GPIO, W         ; 3b: GP2 reads its pin, GP3 is high
        movwf   SEEN
        comf    GPIO, W         ; read only: GP2 stays an input
        movwf   SEEN
        movlw   b'11000000'     ; T0CS = 0, prescaler 1:2 on TMR0
        option
        movf    GPIO, W         ; still T0CKI's until TRIS or a change
        movwf   SEEN
        comf    GPIO, W
        movwf   SEEN
        movf    GPIO, W
        movwf   GPIO            ; what the pins read: GP2 stays an input
        movf    GPIO, W
        movwf   SEEN
        movlw   0xff
        movwf   GPIO            ; a change: GP2 is an output again
        movf    GPIO, W
        movwf   SEEN
        movlw   b'11100000'     ; T0CS = 1
        option
        movf    GPIO, W
        movwf   GPIO            ; what the pins read: GP2 stays an output
        movf    GPIO, W
        movwf   SEEN
        movlw   0xfe
        movwf   GPIO            ; GP0 alone changes: GP2 is T0CKI's
        movf    GPIO, W
        movwf   SEEN
        movlw   b'11000000'     ; T0CS = 0
        option
        clrw
        tris    GPIO            ; GP2 given back: an output again
        movf    GPIO, W
        movwf   SEEN
        movlw   b'11000001'     ; prescaler 1:4 on TMR0
        option
        call    show_tmr0
        movlw   b'11010001'     ; T0SE only: the prescaler starts again
        option
        call    show_tmr0
        movlw   b'11010000'     ; PS 1:4 to 1:2 while the prescaler counts
        option
        call    show_tmr0
        movlw   0x80
        movwf   TMR0
        movlw   b'10010000'     ; at once: pull-ups on, the rest as it was
        option
        call    show_tmr0
        movlw   0x10
        movwf   FSR
wait:
        movf    TMR0, W
        movwf   SEEN
        decfsz  FSR, F
        goto    wait
        goto    start

show_tmr0:
        movf    TMR0, W
        movwf   SEEN
        nop
        movf    TMR0, W
        movwf   SEEN
        retlw   0
        end
