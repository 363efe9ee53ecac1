; Wake-up on pin change: after each reset keeps STATUS (GPWUF, TO, PD)
; and counts the resets, loads TRIS with the bits no pin has (a reset sets
; only the pins' own), enables the wake-up (GPWU/RBWU = 0, pull-ups off,
; TMR0 on the clock, the weak pull-ups as OPTIONS says), reads the port
; and sleeps. Assembled for each part with gpasm -p PART -D CONFIG=<config
; word, watchdog off> -D VECTOR=<the reset vector> -D OPTIONS=<0x5f, the
; pull-ups off, or 0x1f, on>.
        __config CONFIG
WHY     equ     0x10
RESETS  equ     0x11
        org     0
        movf    3, w            ; STATUS
        movwf   WHY
        incf    RESETS, f
        movlw   0xff            ; TRIS bits no pin has, which a reset clears
        tris    6
        movlw   OPTIONS
        option
        movf    6, w
        sleep
        org     VECTOR          ; a word unlike the blank ones around SLEEP,
        movlw   0x5a            ; for a fetch from anywhere else to show
        end
