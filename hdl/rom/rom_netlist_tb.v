// Drives every address into the synthesized PICROM and compares Data with
// the word read for it from expected.txt: one word a line in hex, address 0
// first. Any mismatch is reported with its address; a run that checked
// every address without one says so at the end.
`timescale 1ns / 1ps
module rom_netlist_tb;
  reg [10:0] addr;
  wire [11:0] data;
  reg [11:0] words [0:2047];
  integer address;
  integer wrong;

  PICROM rom (.Addr(addr), .Data(data));

  initial begin
    $readmemh("expected.txt", words);
    wrong = 0;
    for (address = 0; address < 2048; address = address + 1) begin
      addr = address;
      #1;
      if (data !== words[address]) begin
        $display("address %0d: expected %b, got %b", address, words[address], data);
        wrong = wrong + 1;
      end
    end
    if (wrong == 0)
      $display("all 2048 addresses match");
    else
      $display("%0d of 2048 addresses wrong", wrong);
    $finish;
  end
endmodule
