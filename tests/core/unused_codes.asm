; Every code no instruction uses (0x001, 0x008 to 0x01F, 0x041 to
; 0x05F), each after W, FSR, TRIS and a file register were set to values
; it could change. Assembled with gpasm -p PART -D CONFIG=<config word,
; watchdog off>, so that the SLEEP at the end ends the trace.
        __config CONFIG
        org     0
        movlw   0x0a
        tris    6
        movlw   0x1a
        movwf   4               ; FSR
        movlw   0x5c
        movwf   0x1a
codes   set     0x001
        while   codes <= 0x05f
          if codes == 0x001 || (codes >= 0x008 && codes <= 0x01f) || codes >= 0x041
        dw      codes
          endif
codes   set     codes + 1
        endw
        sleep
        end
