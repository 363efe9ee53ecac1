; MCLR: after each reset keeps STATUS (TO, PD) and counts the resets,
; loads TRIS with the bits no pin has (a reset sets only the pins' own),
; then sets TO and PD and loops counting (SLEEPS 0), or sleeps after
; power-on and every second reset after it (SLEEPS 1). Assembled for each part with
; gpasm -p PART -D CONFIG=<config word, MCLR on> -D SLEEPS=n.
        __config CONFIG
WHY     equ     0x10
RESETS  equ     0x11
COUNT   equ     0x12
        org     0
        movf    3, w            ; STATUS
        movwf   WHY
        incf    RESETS, f
        movlw   0xff            ; TRIS bits no pin has, which a reset clears
        tris    6
  if SLEEPS
        btfsc   RESETS, 0
        sleep
  endif
        clrwdt                  ; TO = PD = 1 while it runs
loop    incf    COUNT, f
        goto    loop
        end
