-- program_memory in block RAM: the words of morvelin's PICROM (package
-- program_words, written by hdl/rom/rom_dump_tb.vhd), read on the rising
-- edge at the core's next fetch address. A table (2047 downto 0) read on
-- the clock edge becomes 6 SB_RAM40_4K and no LUT. hdl/fpga/build.sh uses
-- it with --bram.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.program_words.all;

architecture bram of program_memory is
  signal words : word_table := PROGRAM;
begin
  process (clk)
  begin
    if rising_edge(clk) then
      data <= words(to_integer(unsigned(fetch)));
    end if;
  end process;
end architecture bram;
