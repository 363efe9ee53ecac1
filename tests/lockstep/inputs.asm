; Waits for presses on pin 0 of port 6 (GP0, RB0) and counts them; keeps
; what ports 5, 6 and 7 read after each press and release, and drives pin
; 1 of port 6 as an output, which a stimulus may also drive. Assembled for
; each part with gpasm -p PART -D CONFIG=<the part's config word> -D
; PORT7=<1 where register 7 is a port> (the 10F20x has no register 7),
; and -D PULLUPS to turn the weak pull-ups on first.
        __config CONFIG
PRESSES equ     0x10
PORTS   equ     0x11
        org     0
  ifdef PULLUPS
        movlw   0xbf            ; OPTION as reset leaves it, the pull-ups on
        option
  endif
        movlw   0xfd            ; pin 1 an output, high
        tris    6
        movlw   0x02
        movwf   6
loop    btfss   6, 0            ; wait for the press
        goto    loop
        incf    PRESSES, f
        movf    5, w
        movwf   PORTS
        movf    6, w
        movwf   PORTS + 1
  if PORT7
        movf    7, w
        movwf   PORTS + 2
  endif
release btfsc   6, 0            ; wait for the release
        goto    release
        movf    6, w
        movwf   PORTS + 3
        goto    loop
        end
