; Paging and addressing corners of a 512-word PIC16C54, in a loop that
; never ends: a GOTO to an address with bit 8 set, CALL and writes to PCL
; from the upper half of the page (PCL's ninth bit is 0 then), PA0 and PA1
; set on a part without the pages they would select (the PC wraps into the
; 512 words), and INDF read and written with FSR pointing at INDF (reads
; 0, sets Z, takes no write). Each step shows on port B; port A's four
; pins are outputs that read their latch.
        processor 16C54
        #include <p16c54.inc>
        __config  _RC_OSC & _WDT_OFF & _CP_OFF
        radix     hex

PA0     equ     5               ; p16c54.inc names no page bits
PA1     equ     6
STEP    equ     08
KEEP    equ     10

        org     0
start:
        clrw
        tris    PORTA
        tris    PORTB
        movlw   0x0f
        movwf   PORTA
        movf    PORTA, W
        movwf   PORTB
        clrf    STEP
        goto    high_half                   ; bit 8 set: 0x1xx
returned:
        movwf   PORTB                   ; what the upper half returned
        incf    STEP, F
        bsf     STATUS, PA0             ; no page 1: the PC wraps
        goto    wrapped
wrapped:
        incf    STEP, F
        bsf     STATUS, PA1             ; nor page 2 or 3
        call    twice
        movwf   PORTB
        bcf     STATUS, PA0
        call    twice                   ; PA1 alone
        bcf     STATUS, PA1
        movwf   PORTB
        movlw   0x5a
        movwf   KEEP
        clrf    FSR                     ; FSR at INDF itself
        movlw   0xff
        movwf   INDF                    ; nothing is written
        movf    INDF, W                 ; reads 0, sets Z
        movwf   PORTB
        swapf   STATUS, W
        movwf   PORTB
        incf    INDF, F                 ; reads 0, writes nothing, Z clear
        movf    STATUS, W
        movwf   PORTB
        movlw   KEEP
        movwf   FSR
        movf    INDF, W                 ; 0x5a through FSR
        movwf   PORTB
        incf    STEP, F
        goto    start

twice:
        incf    STEP, F
        retlw   0x3c
in_page0:
        movlw   0xc3
        goto    returned

        org     0x150
high_half:
        call    twice                   ; CALL from 0x1xx reaches 0x0xx
        movwf   PORTB
        movlw   low in_page0
        movwf   PCL                     ; from 0x1xx: PC bit 8 becomes 0
        end
