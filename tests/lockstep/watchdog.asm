; The watchdog, with the prescaler's ratio 2^PS: after each reset keeps
; STATUS (TO, PD) and counts the resets, loads TRIS with the bits no pin
; has (a reset sets only the pins' own), clears the watchdog once, then
; either loops without clearing it until it times out (SLEEPS 0) or
; sleeps until it ends the sleep (SLEEPS 1). With OPTIONS 1 it clears it
; with no CLRWDT: the OPTION write that changes the ratio from reset's
; starts it again, the same ratio written again 768 cycles later does
; not. With OSCCAL 1 it first copies W to OSCCAL, as firmware does with
; the calibration value (here 0: the image has no word at the reset
; vector). T0CS 1 gives TMR0 to T0CKI, which no edge counts (gpsim's
; 10F20x clears TMR0 at a wake-up). Assembled for each part with gpasm -p
; PART -D CONFIG=<config word, watchdog on> -D PS=n -D SLEEPS=n -D
; OPTIONS=n -D OSCCAL=n -D T0CS=n.
        __config CONFIG
RESETS  equ     0x10
WHY     equ     0x11
COUNT   equ     0x12
        org     0
  if OSCCAL
        movwf   5               ; OSCCAL: the calibration value, here 0
  endif
        movf    3, w            ; STATUS
        movwf   WHY
        incf    RESETS, f
        movlw   0xff            ; TRIS bits no pin has, which a reset clears
        tris    6
        movlw   0x08 | PS | T0CS << 5 ; the prescaler to the watchdog
        option
  if OPTIONS
wait    decfsz  COUNT, f        ; 768 cycles, then the same ratio again
        goto    wait
        movlw   0x08 | PS | T0CS << 5
        option
  else
        clrwdt
  endif
  if SLEEPS
        sleep
  endif
loop    incf    COUNT, f
        goto    loop
        end
