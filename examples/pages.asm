; Paging check for a PIC16C57: calls a routine in each of the four pages,
; jumps from page to page with goto and with computed jumps through PCL,
; and then shows the result on port B and sleeps: A5 when every step came
; in the order expected, or E0 plus the number of the failed step. Each
; step checks the step counter, so a jump that lands in the wrong page
; shows up as a failure (or never reaches the A5).
        processor 16C57
        #include <p16c57.inc>
        radix     hex
        __config  _XT_OSC & _WDT_OFF & _CP_OFF

STEP    equ     08              ; number of the step now running
INDEX   equ     09              ; table index for the computed jumps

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
        ; a call into every page, each answering its own code
        pagesel code1
        call    code1
        pagesel start
        xorlw   11
        btfss   STATUS, Z
        goto    fail_here
        expect  1
        pagesel code2
        call    code2
        pagesel start
        xorlw   22
        btfss   STATUS, Z
        goto    fail_here
        expect  2
        pagesel code3
        call    code3
        pagesel start
        xorlw   33
        btfss   STATUS, Z
        goto    fail_here
        expect  3
        pagesel code0
        call    code0
        xorlw   44
        btfss   STATUS, Z
        goto    fail_here
        expect  4
        ; a chain of gotos through pages 1, 2 and 3 and back
        pagesel hop1
        goto    hop1
hop0:
        pagesel start
        expect  8
        ; computed jumps: PCL written with PA1:PA0 giving the page
        movlw   2
        movwf   INDEX
        pagesel table2
        call    table2          ; a table with a computed goto inside
        pagesel start
        xorlw   62
        btfss   STATUS, Z
        goto    fail_here
        expect  9
        pagesel land3
        movlw   low land3
        movwf   PCL             ; straight to page 3
back0:
        pagesel start
        expect  0B
        goto    pass

code0:
        retlw   44

fail_here:
        ; the step that failed, on port B; the page bits may be anything
        movf    STEP, W
        iorlw   0E0
        movwf   PORTB
        sleep

pass:
        movlw   0C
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
        expect  5
        pagesel hop2
        goto    hop2

; ---- page 2 ---------------------------------------------------------------
        org     400
code2:
        retlw   22
hop2:
        pagesel start
        expect  6
        pagesel hop3
        goto    hop3
; W = 60 + INDEX for INDEX 0 to 3, through a jump into a table in this page
table2:
        movf    INDEX, W
        addwf   PCL, F
        retlw   60
        retlw   61
        retlw   62
        retlw   63

; ---- page 3 ---------------------------------------------------------------
        org     600
code3:
        retlw   33
hop3:
        pagesel start
        expect  7
        pagesel hop0
        goto    hop0
land3:
        pagesel start
        expect  0A
        pagesel back0
        movlw   low back0
        movwf   PCL             ; straight back to page 0

        org     7FF             ; reset vector: PA1:PA0 are 0 after reset
        goto    start
        end
