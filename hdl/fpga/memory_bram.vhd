-- program_memory in block RAM: the words of the package program_words,
-- read on the rising edge at the core's next fetch address. The package
-- holds the part's program words, a table (WORDS - 1 downto 0) that
-- synthesis maps to SB_RAM40_4K and no LUT: build.sh writes it with
-- random words that icebram finds and replaces with the program's in the
-- routed design, and compare.sh with the program's words themselves.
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
      if enable = '1' then
        data <= words(to_integer(unsigned(fetch(ADDRESS_BITS - 1 downto 0))));
      end if;
    end if;
  end process;
end architecture bram;
