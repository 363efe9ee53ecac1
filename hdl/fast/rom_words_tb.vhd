-- Reads morvelin's PICROM at every address and writes what it answers to
-- words.txt, 2048 lines of three hex digits, for the compiled core's
-- program memory (fast.sh), so that what runs there is morvelin's output,
-- not a second reading of the HEX file. The component program_rom is the
-- ROM with std_logic_vector ports, as in trace_tb: the configurations
-- rom_words_stdlogic and rom_words_viewlogic bind it, the second through
-- hdl/sim/picrom_vlbit.vhd.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity rom_words_tb is
end entity rom_words_tb;

architecture sim of rom_words_tb is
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
    file words : text open write_mode is "words.txt";
    variable text_line : line;
  begin
    for address in 0 to 2047 loop
      addr <= std_logic_vector(to_unsigned(address, 11));
      wait for 1 ns;
      hwrite(text_line, to_01(data));
      writeline(words, text_line);
    end loop;
    wait;
  end process;
end architecture sim;
