; Serial echo for a PIC12F509 on its 4 MHz internal oscillator: says
; "hello" at 9600 baud, 8N1, on GP0, then echoes every byte that comes in
; on GP3 and shows its low three bits on GP1, GP4 and GP5 (bit 0 on GP1).
; GP2 stays an input: the boards' pin files (hdl/fpga/README.md) put GP0
; on the line to the PC, GP3 on the line from it, GP1, GP4 and GP5 on LEDs
; and GP2 on a button where the board has one. A bit lasts
; 104 instruction cycles (104.17 at 9600 baud); the weak pull-ups hold GP3
; high while nothing drives it. Assembled with -D CONFIG=... for another
; baseline part, the same code runs on any with GP0 to GP5 or RB0 to RB5.
        radix     dec
  ifndef CONFIG
        processor 12F509
        #include <p12f509.inc>
        __config  _IntRC_OSC & _WDT_OFF & _CP_OFF & _MCLRE_OFF
  else
        __config  CONFIG
  endif

PCL     equ     2
STATUS  equ     3
FSR     equ     4
PORT    equ     6               ; GPIO, or PORTB
C       equ     0
Z       equ     2
TX      equ     0
RX      equ     3

SHADOW  equ     0x10            ; what the port drives
TXBYTE  equ     0x11
BITS    equ     0x12
DCOUNT  equ     0x13
RXBYTE  equ     0x14
LEDS    equ     0x15
PTR     equ     0x16

        org     0
        goto    start

; The greeting, a character a call, 0 at its end.
text    addwf   PCL, f
        dt      "hello\r\n", 0

; Waits 3 * W + 2 cycles after the call, the call's two cycles and those of
; the MOVLW before it not counted: a MOVLW and this call take 3 * W + 5.
delay   movwf   DCOUNT
dloop   decfsz  DCOUNT, f
        goto    dloop
        retlw   0

; Sends W as one frame: the start bit, eight data bits from bit 0, the
; stop bit, each 104 cycles from its edge to the next.
send    movwf   TXBYTE
        movlw   9
        movwf   BITS
        bcf     STATUS, C       ; the start bit
txbit   movf    SHADOW, w
        andlw   ~(1 << TX)
        btfsc   STATUS, C
        iorlw   1 << TX
        movwf   PORT            ; the edge, 5 cycles into the bit's loop
        movlw   29
        call    delay           ; 92 cycles
        nop
        nop
        rrf     TXBYTE, f       ; the next bit
        decfsz  BITS, f
        goto    txbit
        nop                     ; 104 cycles after the last data bit's edge:
        nop
        nop
        movf    SHADOW, w
        iorlw   1 << TX
        movwf   PORT            ; the stop bit
        movlw   32
        call    delay
        retlw   0

start   clrf    FSR             ; the registers below in bank 0
        movlw   0x88            ; no wake-up, weak pull-ups on, T0CS = 0
        option
        movlw   1 << TX         ; the line idles high
        movwf   SHADOW
        movwf   PORT
        movlw   (1 << RX) | (1 << 2)
        tris    PORT            ; every pin an output but RX and GP2
        clrf    PTR
greet   movf    PTR, w
        call    text
        iorlw   0
        btfsc   STATUS, Z
        goto    echo
        call    send
        incf    PTR, f
        goto    greet

; A start bit: a fall on RX. Its first data bit's middle comes 156 cycles
; after the fall, which the loop sees within three cycles.
echo    btfsc   PORT, RX
        goto    echo
        movlw   48
        call    delay
        movlw   8
        movwf   BITS
rxbit   rrf     RXBYTE, f       ; the bits come from bit 0: in at the top
        bcf     RXBYTE, 7
        btfsc   PORT, RX        ; the bit's middle
        bsf     RXBYTE, 7
        movlw   30
        call    delay
        nop
        nop
        decfsz  BITS, f
        goto    rxbit
        ; bit 0 on GP1, bits 1 and 2 on GP4 and GP5
        rlf     RXBYTE, w
        andlw   b'00000010'
        movwf   LEDS
        rlf     RXBYTE, w
        movwf   SHADOW
        rlf     SHADOW, f
        rlf     SHADOW, w
        andlw   b'00110000'
        iorwf   LEDS, w
        iorlw   1 << TX
        movwf   SHADOW
        movwf   PORT
        movf    RXBYTE, w
        call    send
        goto    echo
        end
