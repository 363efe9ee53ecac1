-- The program memory of pic12_system: at a rising edge where enable is
-- '1' it reads the word at the address the core gives on fetch a cycle
-- early, and answers it on data in the cycle after, so that data holds the
-- word at the core's Addr, as the combinational PICROM gives it at once. enable is
-- the core's clock enable (or its power-on reset, while Fetch gives the
-- reset vector), so that data stays the word of the cycle under way
-- between the edges that end instruction cycles. Two architectures: rom
-- (memory_rom.vhd, morvelin's PICROM in LUTs) and bram (memory_bram.vhd,
-- its words in block RAM); hdl/fpga/build.sh analyses one of them after
-- this file.
library ieee;
use ieee.std_logic_1164.all;

entity program_memory is
  port (
    clk    : in  std_logic;
    enable : in  std_logic;
    fetch  : in  std_logic_vector(10 downto 0);  -- the next cycle's address
    data   : out std_logic_vector(11 downto 0));
end entity program_memory;
