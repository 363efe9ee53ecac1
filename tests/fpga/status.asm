; Shows after every reset why the part runs: STATUS's PD on GP0, TO on GP1
; and GPWUF on GP5, and on GP2 and GP4 the resets since power-on (two
; bits), then sleeps after power-on and after every second reset, and
; loops otherwise. MCLR (GP3 with MCLRE) and the watchdog end a sleep with
; a reset. Assembled for the PIC12F508 and the PIC10F200 (GP0-GP2 only)
; with gpasm -p PART -D CONFIG=<config word>.
#ifdef __10F200
        #include <p10f200.inc>
WHY     equ     0x10
RESETS  equ     0x11
#else
        #include <p12f508.inc>
WHY     equ     0x07
RESETS  equ     0x08
#endif
        __config CONFIG
        org     0
        movlw   b'11001000'     ; T0CS 0: GP2 a pin; the watchdog at 1:1
        option
        movf    STATUS, w
        movwf   WHY
        incf    RESETS, f
        clrw
        btfsc   WHY, 3          ; PD
        iorlw   b'000001'
        btfsc   WHY, 4          ; TO
        iorlw   b'000010'
        btfsc   RESETS, 0
        iorlw   b'000100'
        btfsc   RESETS, 1
        iorlw   b'010000'
        btfsc   WHY, 7          ; GPWUF
        iorlw   b'100000'
        movwf   GPIO
        movlw   b'00001000'     ; every pin an output but GP3
        tris    GPIO
        btfsc   RESETS, 0
        sleep
loop    goto    loop
        end
