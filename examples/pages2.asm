; Paging check for a 1024-word PIC16C56: a call into page 1 through PA0, a
; chain of gotos there and back, a computed jump through a table in page
; 1, and a write to PCL that lands in page 1; then A5 on port B when every
; step came in the order expected, or E0 plus the number of the failed
; step, and SLEEP. gpsim's 16C56 ignores PA0, so this checks the core
; alone, as pages does on the 16C57.
        processor 16C56
        #include <p16c56.inc>
        radix     hex
        __config  _RC_OSC & _WDT_OFF & _CP_OFF

STEP    equ     08              ; number of the step now running
INDEX   equ     09              ; table index for the computed jump

; Fails unless STEP is n, then moves on to step n + 1.
expect  macro   n
        movlw   n
        xorwf   STEP, W
        btfss   STATUS, Z
        goto    fail_here
        incf    STEP, F
        endm

; ---- page 0 ---------------------------------------------------------------
        org     000
start:
        clrw
        tris    PORTB
        clrf    PORTB
        clrf    STEP
        expect  0
        pagesel code1
        call    code1
        pagesel start
        xorlw   11
        btfss   STATUS, Z
        goto    fail_here
        expect  1
        pagesel hop1
        goto    hop1
hop0:
        pagesel start
        expect  3
        movlw   2
        movwf   INDEX
        pagesel table1
        call    table1          ; a table with a computed goto inside
        pagesel start
        xorlw   62
        btfss   STATUS, Z
        goto    fail_here
        expect  4
        pagesel land1
        movlw   low land1
        movwf   PCL             ; straight to page 1
back0:
        pagesel start
        expect  6
        goto    pass

fail_here:
        ; the step that failed, on port B; the page bit may be anything
        movf    STEP, W
        iorlw   0E0
        movwf   PORTB
        sleep

pass:
        movlw   7
        xorwf   STEP, W
        btfss   STATUS, Z
        goto    fail_here
        movlw   0A5
        movwf   PORTB
        sleep

; ---- page 1 ---------------------------------------------------------------
        org     200
code1:
        retlw   11
hop1:
        pagesel start
        expect  2
        pagesel hop0
        goto    hop0
; W = 60 + INDEX for INDEX 0 to 3, through a jump into a table in this page
table1:
        movf    INDEX, W
        addwf   PCL, F
        retlw   60
        retlw   61
        retlw   62
        retlw   63
land1:
        pagesel start
        expect  5
        pagesel back0
        goto    back0
        end
