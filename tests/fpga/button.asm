; Waits for presses of a button on GP0 (low while pressed, the weak
; pull-up on) and counts them on GP1, GP2 and GP4 (a three-bit count) and
; GP5 (high while the button is held). Assembled for the PIC12F508 with
; gpasm -p p12f508 -D CONFIG=<config word>.
        #include <p12f508.inc>
        __config CONFIG
PRESSES equ     0x10
TWICE   equ     0x11
        org     0
        movlw   b'10011111'     ; pull-ups on, T0CS 0: GP2 a pin
        option
        clrf    GPIO
        movlw   b'00001001'     ; GP0 and GP3 inputs
        tris    GPIO
wait    btfsc   GPIO, 0         ; the press
        goto    wait
        incf    PRESSES, f
        movf    PRESSES, w      ; bits 0-1 to GP1, GP2, bit 2 to GP4
        andlw   3
        movwf   TWICE
        addwf   TWICE, w
        btfsc   PRESSES, 2
        iorlw   b'010000'
        iorlw   b'100000'       ; GP5: held
        movwf   GPIO
held    btfss   GPIO, 0         ; the release
        goto    held
        bcf     GPIO, 5
        goto    wait
        end
