// Runs the synthesized pic12_system from reset for CYCLES clock cycles and
// writes ports.txt as ports_tb.vhd does with the RTL: per cycle, just after
// its rising edge, the cycle number and the port latches and TRIS of ports
// 5, 6 and 7 and the pull-ups of port 6 in binary. Reset is high in cycles 0 and 1; from the falling
// edge of each cycle every input pin reads bits 10 downto 3 of the cycle
// number.
`timescale 1ns / 1ps
module ports_tb;
  parameter CYCLES = 5000;
  reg clk = 0;
  reg reset = 0;
  reg [7:0] pins = 0;
  wire [7:0] out5, out6, out7, tris5, tris6, tris7, pullup6;
  integer cycle;
  integer ports;

  pic12_system system (
    .clk(clk), .reset(reset),
    .port5_in(pins), .port6_in(pins), .port7_in(pins),
    .port5_out(out5), .port6_out(out6), .port7_out(out7),
    .port5_tris(tris5), .port6_tris(tris6), .port7_tris(tris7),
    .port6_pullup(pullup6));

  initial begin
    ports = $fopen("ports.txt", "w");
    for (cycle = 0; cycle < CYCLES; cycle = cycle + 1) begin
      reset = cycle < 2;
      pins = cycle / 8 % 256;
      #5 clk = 1;
      #1 $fdisplay(ports, "%0d %b %b %b %b %b %b %b",
                   cycle, out5, out6, out7, tris5, tris6, tris7, pullup6);
      #4 clk = 0;
    end
    $fclose(ports);
    $finish;
  end
endmodule
