; Running light for a PIC12C509A: six patterns from a table in the second
; page of program memory are copied into RAM bank 1, then shown on GPIO
; one after another, each for as long as TMR0 takes to count to 16 through
; its prescaler. On every other round GP5 and GP4 are inputs and read 0.
        processor 12C509A
        #include <p12c509a.inc>
        __config  _IntRC_OSC & _WDT_OFF & _CP_OFF & _MCLRE_OFF
        radix     dec

STEP    equ     0x07
ROUND   equ     0x08
SHOWN   equ     0x09            ; what the pins read back
PATTERN equ     0x30            ; six patterns in bank 1, 0x30 to 0x35
STEPS   equ     6

        org     0
start:
        movwf   OSCCAL          ; the calibration the reset vector left in W
        movlw   b'11000001'     ; no wake-up, no pull-ups, TMR0 counts
        option                  ; instruction cycles, prescaler 1:4
        clrf    ROUND
        movlw   PATTERN         ; FSR bit 5 selects bank 1
        movwf   FSR
        clrf    STEP
copy_loop:
        movf    STEP, W
        bsf     STATUS, PA0
        call    patterns        ; in page 1
        bcf     STATUS, PA0     ; back to page 0 for the GOTOs below
        movwf   INDF
        incf    FSR, F
        incf    STEP, F
        movf    STEP, W
        xorlw   STEPS
        btfss   STATUS, Z
        goto    copy_loop
round:
        movlw   0               ; all pins outputs on even rounds,
        btfsc   ROUND, 0
        movlw   b'110000'       ; GP5 and GP4 inputs on odd ones
        tris    GPIO
        movlw   PATTERN
        movwf   FSR
        movlw   STEPS
        movwf   STEP
show_loop:
        movf    INDF, W
        movwf   GPIO
        movf    GPIO, W
        movwf   SHOWN
        bsf     STATUS, PA0
        call    wait
        bcf     STATUS, PA0
        incf    FSR, F
        decfsz  STEP, F
        goto    show_loop
        incf    ROUND, F
        goto    round

; Page 1: PA0 is set whenever it runs, so its GOTOs stay in this page.
        org     0x200
patterns:
        addwf   PCL, F
        retlw   b'000001'
        retlw   b'000010'
        retlw   b'000100'
        retlw   b'001000'       ; GP3 is an input only: this one reads 0
        retlw   b'010000'
        retlw   b'100000'

; Returns once TMR0, cleared on entry, has counted to 16.
wait:
        clrf    TMR0
wait_loop:
        movf    TMR0, W
        andlw   b'11110000'
        btfsc   STATUS, Z
        goto    wait_loop
        retlw   0

        end
