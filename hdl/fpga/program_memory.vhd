-- The program memory of pic12_system: it answers on data, in the cycle
-- after, the word at the address the core gave on fetch a cycle early, so
-- that data holds the word at addr, as the combinational PICROM gives it
-- at once. Two architectures: rom (memory_rom.vhd, morvelin's PICROM in
-- LUTs) and bram (memory_bram.vhd, its words in block RAM);
-- hdl/fpga/build.sh analyses one of them after this file.
library ieee;
use ieee.std_logic_1164.all;

entity program_memory is
  port (
    clk   : in  std_logic;
    addr  : in  std_logic_vector(10 downto 0);  -- this cycle's fetch
    fetch : in  std_logic_vector(10 downto 0);  -- the next cycle's
    data  : out std_logic_vector(11 downto 0));
end entity program_memory;
