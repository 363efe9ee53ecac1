// Runs the chip (module pic12_board: yosys's netlist, or the design read
// back from the bitstream with icebox_vlog) from reset for CYCLES clock
// cycles and writes pins.txt: per cycle, just after its rising edge, the
// cycle number and one character per pin in port_pins order (board.sh):
// 0 or 1 where the chip drives the pin, z where it does not. Each pin is
// driven weakly from outside, so a driven pin shows its latch; sampled
// once with the outside level and once with its inverse, a pin that
// follows the outside is not driven. mclr is low (reset) in cycles 0 and
// 1; from the start of each cycle to the rising edge the outside level of
// each pin is bit b of bits 10 downto 3 of the cycle number, b the pin's
// bit in its port, as ports_tb.vhd gives the RTL's inputs.
// pins.vh, written by compare.sh with board.sh's board_tb_pins, holds the
// pins and the chip.
`timescale 1ns / 1ps
module ports_tb;
  parameter CYCLES = 5000;
  reg clk = 0;
  reg mclr = 0;
  reg flip = 0;
  reg [7:0] outside = 0;
  wire [7:0] drive = flip ? ~outside : outside;
  `include "pins.vh"
  reg [PINS-1:0] first;
  integer cycle, i, file;

  initial begin
    file = $fopen("pins.txt", "w");
    for (cycle = 0; cycle < CYCLES; cycle = cycle + 1) begin
      mclr = cycle >= 2;
      outside = cycle / 8 % 256;
      #5 clk = 1;
      #1 first = pin;
      flip = 1;
      #1 $fwrite(file, "%0d ", cycle);
      for (i = 0; i < PINS; i = i + 1)
        $fwrite(file, "%s", first[i] !== pin[i] ? "z" : first[i] === 1'b1 ? "1" :
                            first[i] === 1'b0 ? "0" : "x");
      $fwrite(file, "\n");
      flip = 0;
      #3 clk = 0;
    end
    $fclose(file);
    $finish;
  end
endmodule
