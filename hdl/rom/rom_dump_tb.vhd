-- Reads morvelin's PICROM at every address from 0 to WORDS - 1 and writes
-- what it answers to program.hex: one word a line, three hex digits,
-- address 0 first, the form icebram reads. hdl/fpga/build.sh --bram and
-- hdl/fpga/reprogram.sh fill the block RAM from it, and the compiled core
-- (hdl/fast) its program memory, so that what runs is morvelin's output,
-- not a second reading of the HEX file. The component program_rom is the
-- ROM with std_logic_vector ports: the configurations rom_dump_stdlogic
-- and rom_dump_viewlogic bind it, the second through
-- hdl/sim/picrom_vlbit.vhd.
--
-- Generics:
--   WORDS  the words to read: the part's program size, or all 2048
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity rom_dump_tb is
  generic (
    WORDS : positive := 2048);
end entity rom_dump_tb;

architecture sim of rom_dump_tb is
  component program_rom is
    port (
      Addr : in  std_logic_vector(10 downto 0);
      Data : out std_logic_vector(11 downto 0));
  end component;

  signal addr : std_logic_vector(10 downto 0);
  signal data : std_logic_vector(11 downto 0);
begin
  rom : program_rom port map (Addr => addr, Data => data);

  process
    file words_file : text open write_mode is "program.hex";
    variable text_line : line;
  begin
    for address in 0 to WORDS - 1 loop
      addr <= std_logic_vector(to_unsigned(address, 11));
      wait for 1 ns;
      hwrite(text_line, to_01(data));
      writeline(words_file, text_line);
    end loop;
    wait;
  end process;
end architecture sim;
