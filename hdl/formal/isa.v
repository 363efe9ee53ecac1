// The baseline PIC instruction set, one instruction word at a time: what
// an instruction does with W and the file register it names, written from
// the instruction set summary and the instruction descriptions of the
// PIC10F200/202/204/206, PIC12F508/509, PIC16F505 and PIC16C5x data
// sheets (the same 33 instructions in each), and from nothing else.
//
// f is the file register as the instruction reads it, c_in the carry flag.
// Out come the value the instruction computes and where it goes, the
// flags it sets and their values, whether it skips the next instruction,
// and which of the instructions that act outside W and the file registers
// it is. A word that the table gives no instruction for does nothing, as
// NOP. TRIS f is the word 0000 0000 0fff with f = 5, 6 or 7 (which TRIS
// register each loads is the part's business).
module isa (
  input      [11:0] op,
  input      [7:0]  w,
  input      [7:0]  f,
  input             c_in,
  output reg [7:0]  result,
  output reg        to_f,     // result goes to f
  output reg        to_w,     // result goes to W
  output reg        sets_c, sets_dc, sets_z,
  output reg        c, dc,    // their values where set
  output            z,
  output reg        skip,
  output reg        is_option, is_sleep, is_clrwdt, is_tris,
  output reg        is_retlw, is_call, is_goto);

  wire [7:0] k = op[7:0];           // the literal
  wire [2:0] b = op[7:5];           // the bit of a bit instruction
  wire       d = op[5];             // 1: the result goes to f
  assign z = result == 8'h00;

  always @* begin
    result = 8'h00;
    to_f = 0; to_w = 0;
    sets_c = 0; sets_dc = 0; sets_z = 0;
    c = 0; dc = 0;
    skip = 0;
    is_option = 0; is_sleep = 0; is_clrwdt = 0; is_tris = 0;
    is_retlw = 0; is_call = 0; is_goto = 0;
    casez (op)
      // byte-oriented file register operations: 0000 00 to 0011 11, d, f
      12'b0000_001?_????: begin result = w; to_f = 1; end                // MOVWF f
      12'b0000_0100_0000: begin result = 0; to_w = 1; sets_z = 1; end    // CLRW
      12'b0000_011?_????: begin result = 0; to_f = 1; sets_z = 1; end    // CLRF f
      12'b0000_10??_????: begin                                          // SUBWF f,d
        result = f - w; sets_c = 1; sets_dc = 1; sets_z = 1;
        c = f >= w;                 // C = 1: no borrow
        dc = f[3:0] >= w[3:0];      // DC = 1: no borrow from bit 4
      end
      12'b0000_11??_????: begin result = f - 1; sets_z = 1; end          // DECF f,d
      12'b0001_00??_????: begin result = w | f; sets_z = 1; end          // IORWF f,d
      12'b0001_01??_????: begin result = w & f; sets_z = 1; end          // ANDWF f,d
      12'b0001_10??_????: begin result = w ^ f; sets_z = 1; end          // XORWF f,d
      12'b0001_11??_????: begin                                          // ADDWF f,d
        result = w + f; sets_c = 1; sets_dc = 1; sets_z = 1;
        c = {1'b0, w} + {1'b0, f} > 9'd255;
        dc = {1'b0, w[3:0]} + {1'b0, f[3:0]} > 5'd15;
      end
      12'b0010_00??_????: begin result = f; sets_z = 1; end              // MOVF f,d
      12'b0010_01??_????: begin result = ~f; sets_z = 1; end             // COMF f,d
      12'b0010_10??_????: begin result = f + 1; sets_z = 1; end          // INCF f,d
      12'b0010_11??_????: begin result = f - 1; skip = f == 8'h01; end   // DECFSZ f,d
      12'b0011_00??_????: begin                                          // RRF f,d
        result = {c_in, f[7:1]}; sets_c = 1; c = f[0];
      end
      12'b0011_01??_????: begin                                          // RLF f,d
        result = {f[6:0], c_in}; sets_c = 1; c = f[7];
      end
      12'b0011_10??_????: result = {f[3:0], f[7:4]};                     // SWAPF f,d
      12'b0011_11??_????: begin result = f + 1; skip = f == 8'hFF; end   // INCFSZ f,d
      // bit-oriented file register operations: 01 op, b, f
      12'b0100_????_????: begin result = f & ~(8'h01 << b); to_f = 1; end // BCF f,b
      12'b0101_????_????: begin result = f | (8'h01 << b); to_f = 1; end  // BSF f,b
      12'b0110_????_????: skip = !f[b];                                  // BTFSC f,b
      12'b0111_????_????: skip = f[b];                                   // BTFSS f,b
      // literal and control operations
      12'b0000_0000_0010: is_option = 1;                                 // OPTION
      12'b0000_0000_0011: is_sleep = 1;                                  // SLEEP
      12'b0000_0000_0100: is_clrwdt = 1;                                 // CLRWDT
      12'b0000_0000_0101, 12'b0000_0000_0110,
      12'b0000_0000_0111: is_tris = 1;                                   // TRIS f
      12'b1000_????_????: begin result = k; to_w = 1; is_retlw = 1; end  // RETLW k
      12'b1001_????_????: is_call = 1;                                   // CALL k
      12'b101?_????_????: is_goto = 1;                                   // GOTO k
      12'b1100_????_????: begin result = k; to_w = 1; end                // MOVLW k
      12'b1101_????_????: begin result = w | k; to_w = 1; sets_z = 1; end // IORLW k
      12'b1110_????_????: begin result = w & k; to_w = 1; sets_z = 1; end // ANDLW k
      12'b1111_????_????: begin result = w ^ k; to_w = 1; sets_z = 1; end // XORLW k
      default: ;                                                         // NOP, unused
    endcase
    // d picks the destination of the byte-oriented operations after CLRF
    if (op[11:10] == 2'b00 && op[11:6] >= 6'h02) begin
      to_f = d;
      to_w = !d;
    end
  end
endmodule
