; A counter on GPIO for a PIC10F200 with MCLR enabled: GP3 is the MCLR pin
; and reads 1, GP0 to GP2 are outputs that count up, and each count is
; kept in the first general purpose register, 0x10 (the 10F200 has none
; below it). OSCCAL gets the calibration value from W with FOSC4 clear,
; so GP2 stays a port pin. Runs on the 10F202 as well.
        processor 10F200
        #include <p10f200.inc>
        __config  _MCLRE_ON & _CP_OFF & _WDT_OFF
        radix     dec

COUNT   equ     0x10

        org     0
        andlw   0xfe            ; FOSC4 clear
        movwf   OSCCAL
        movlw   b'11011111'     ; no wake-up, no pull-ups, TMR0 counts cycles
        option
        clrw
        tris    GPIO
loop:
        movf    GPIO, W         ; GP3 reads 1
        movwf   COUNT
        incf    GPIO, F
        goto    loop
        end
