; T0CKI edges where they meet the instructions that change TMR0: OPTION
; writes that change T0SE, change nothing, hand TMR0 from T0CKI to the
; instruction clock and back, TMR0 writes without the prescaler and with
; it at 1:2. The address of each instruction is the cycle it starts in,
; less one, up to the loop. Assembled for each part with gpasm -p PART
; -D CONFIG=<config word, watchdog off>.
        __config CONFIG
        org     0
        movlw   0xf8            ; T0CS = 1, falling edges, no prescaler
        option
        nop
        nop
        movlw   0xe8            ; rising edges: T0SE changes in cycle 6
        option
        nop
        nop
        movlw   0xe8            ; cycle 10: no change
        option
        nop
        nop
        movlw   0xc8            ; cycle 14: T0CS 1 to 0
        option
        nop
        movlw   0xe8            ; cycle 17: T0CS 0 to 1
        option
        nop
        movlw   0x40
        movwf   1               ; cycle 20: TMR0 written
        nop
        nop
        nop
        movlw   0xe0            ; cycle 25: the prescaler at 1:2
        option
        movlw   0x10
        movwf   1               ; cycle 27: TMR0 written, the prescaler cleared
        nop
        nop
        nop
        nop
loop    movf    1, w
        movwf   0x10
        goto    loop
        end
