; The tight loop of bench/sim.sh: a counter, the watchdog cleared on every
; pass, and a jump back. gpasm -p p12f509 -o loop.hex loop.asm
        processor 12f509
        include <p12f509.inc>
        __config _MCLRE_OFF & _CP_OFF & _WDT_OFF & _IntRC_OSC
        org     0
start   incf    0x10, f
        clrwdt
        goto    start
        end
