; Arithmetic workout for a PIC16C54: seven pairs of numbers from a table go
; through the ALU, every result is kept in a ring buffer, and a checksum of
; the buffer ends up on port B before the processor goes to sleep.
; Between them the pairs carry, borrow, carry out of the low nibble and
; come to zero, so each STATUS flag is both set and cleared on the way.
        processor 16C54
        #include <p16c54.inc>
        __config  _RC_OSC & _WDT_OFF & _CP_OFF
        radix     dec

NUM_A   equ     0x07            ; the pair being worked on
NUM_B   equ     0x08
INDEX   equ     0x09            ; its number in the table, 0 to 6
LEFT    equ     0x0A            ; pairs still to do
COUNT   equ     0x0B
SUM     equ     0x0C
ZEROS   equ     0x0D            ; pairs whose first number is 0
BUFFER  equ     0x10            ; results, 0x10 to 0x1F, used as a ring
PAIRS   equ     7

        org     0
start:
        movlw   b'11011000'     ; TMR0 counts instruction cycles, the
        option                  ; prescaler goes to the watchdog
        clrf    PORTB
        clrw
        tris    PORTB           ; port B is all outputs
        movlw   b'0101'
        tris    PORTA           ; RA1 and RA3 outputs, RA0 and RA2 inputs
        clrf    PORTA
        clrf    INDEX
        clrf    ZEROS
        movlw   PAIRS
        movwf   LEFT
        movlw   BUFFER
        movwf   FSR
        clrf    TMR0            ; time the run from here
pair_loop:
        clrwdt                  ; harmless with the watchdog off
        call    load_pair
        call    arith
        call    logic
        call    rotate
        call    extra
        movf    TMR0, W         ; a time stamp for every pair
        call    keep
        bsf     PORTA, 1        ; RA1 blinks once per pair
        movf    INDEX, W
        movwf   PORTB           ; show which pair is done
        bcf     PORTA, 1
        movf    INDEX, W
        xorlw   3               ; halfway through the pairs
        btfss   STATUS, Z
        goto    same_tris
        movlw   b'0001'         ; RA2 becomes an output as well
        tris    PORTA
same_tris:
        incf    INDEX, F
        decfsz  LEFT, F
        goto    pair_loop
        goto    checksum

; NUM_A and NUM_B from the table, pair INDEX.
load_pair:
        movf    INDEX, W
        addwf   INDEX, W        ; two entries per pair
        movwf   COUNT
        call    pairs           ; the second level of calls
        movwf   NUM_A
        iorlw   0               ; RETLW sets no flags: test the number
        btfsc   STATUS, Z
        incf    ZEROS, F
        incf    COUNT, W
        call    pairs
        movwf   NUM_B
        retlw   0

; W into the ring buffer at FSR, which then moves on by one. Bit 4 keeps
; FSR inside 0x10 to 0x1F when it runs over 0x1F.
keep:
        movwf   INDF
        incf    FSR, F
        bsf     FSR, 4
        retlw   0

; Sum and difference, each followed by the flags it left.
arith:
        movf    NUM_B, W
        addwf   NUM_A, W        ; A + B
        call    keep_flags
        movf    NUM_B, W
        subwf   NUM_A, W        ; A - B: C clear means it borrowed
        call    keep_flags
        btfss   STATUS, C
        goto    borrowed
        movlw   0x01            ; no borrow
        goto    keep
borrowed:
        movlw   0x80
        goto    keep

; Keeps C, DC and Z as they were when it was called, then W. It is called
; from a subroutine, and a third level of calls is one too many for the
; two-level stack: it stores the flags itself and leaves W to keep.
keep_flags:
        movwf   SUM             ; MOVWF and MOVF below leave C and DC be
        movf    STATUS, W
        andlw   b'00000111'
        btfsc   SUM, 7          ; the result's sign in bit 3 of the copy
        iorlw   b'00001000'
        xorlw   b'00110000'     ; and a marker in bits 4 and 5
        movwf   INDF
        incf    FSR, F
        bsf     FSR, 4
        movf    SUM, W
        goto    keep

logic:
        movf    NUM_B, W
        andwf   NUM_A, W
        call    keep_flags
        movf    NUM_B, W
        iorwf   NUM_A, W
        call    keep_flags
        movf    NUM_B, W
        xorwf   NUM_A, W
        goto    keep_flags

; Rotates through carry, in both directions; the carry going in is the
; one the last result left.
rotate:
        rlf     NUM_A, W
        call    keep_flags
        rrf     NUM_B, W
        goto    keep_flags

; One more operation on NUM_A, chosen by the pair's number (a computed
; GOTO; the table lies in the first 256 words, as ADDWF PCL needs).
extra:
        movf    INDEX, W
        andlw   3
        addwf   PCL, F
        goto    do_comf
        goto    do_swapf
        goto    do_incf
        goto    do_decf
do_comf:
        comf    NUM_A, F
        goto    extra_done
do_swapf:
        swapf   NUM_A, F
        nop                     ; SWAPF leaves the flags: keep the timing even
        goto    extra_done
do_incf:
        incf    NUM_A, F
        goto    extra_done
do_decf:
        decf    NUM_A, F
extra_done:
        movf    NUM_A, W
        goto    keep_flags

; The numbers, two per pair. Each pair is chosen for the flags it gives:
; 0F+01 carries out of the low nibble, F0+10 carries and gives 0, 10-01
; borrows in the low nibble, 01-02 borrows, FF-FF gives 0 and so does the
; complement of FF, 88+88 carries from both nibbles, 00 and 00 give 0
; everywhere.
pairs:
        addwf   PCL, F
        retlw   0x0F
        retlw   0x01
        retlw   0xF0
        retlw   0x10
        retlw   0x10
        retlw   0x01
        retlw   0x01
        retlw   0x02
        retlw   0xFF
        retlw   0xFF
        retlw   0x88
        retlw   0x88
        retlw   0x00
        retlw   0x00

; Adds up the sixteen bytes of the buffer through INDF, counting up from
; -16 with INCFSZ, and shows the sum on port B. Then the upper half of
; port B becomes input, which reads 0, and the processor sleeps.
checksum:
        clrf    SUM
        movlw   BUFFER
        movwf   FSR
        movlw   -16
        movwf   COUNT
sum_loop:
        movf    INDF, W
        addwf   SUM, F
        incf    FSR, F
        incfsz  COUNT, F
        goto    sum_loop
        movf    SUM, W
        movwf   PORTB
        movlw   0xF0
        tris    PORTB           ; RB7 to RB4 inputs now
        movf    PORTB, W
        movwf   SUM             ; only the lower half of the sum is left
        movf    PORTA, W        ; the input pins RA0 and RA2 read 0
        sleep

        org     0x1FF           ; reset vector
        goto    start
        end
