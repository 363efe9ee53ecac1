; T0CKI: TMR0 counts the pin's edges (T0CS = 1), the edge T0SE picks,
; with the prescaler at 1:2^(PS+1) (PSA = 0) or without it (PSA = 1); the
; loop reads TMR0 over and over. Assembled for each part with gpasm -p PART
; -D CONFIG=<config word, watchdog off> -D T0SE=n -D PSA=n -D PS=n.
        __config CONFIG
        org     0
        movlw   0xe0 | (T0SE << 4) | (PSA << 3) | PS
        option
loop    movf    1, w            ; TMR0
        movwf   0x10
        goto    loop
        end
