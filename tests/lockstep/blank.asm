; An image without a config word, as a blank part runs it (0xFFF: the
; watchdog on, MCLR on where the part has an MCLRE bit): gives the
; prescaler to TMR0 (OPTION 0xC0, the watchdog at 1:1) and loops without
; clearing the watchdog. Assembled for each part with gpasm -p PART.
        org     0
        movlw   0xc0
        option
loop    incf    0x10, f
        goto    loop
        end
