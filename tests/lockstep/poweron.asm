; The watchdog from power-on alone: no OPTION write and no CLRWDT, so the
; watchdog keeps the prescaler at 1:128 and times out first at the period
; power-on started. Assembled for each part with gpasm -p PART
; -D CONFIG=<config word, watchdog on>.
        __config CONFIG
        org     0
loop    incf    0x10, f
        goto    loop
        end
