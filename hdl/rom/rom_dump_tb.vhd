-- Reads morvelin's PICROM (the -stdlogic flavour) at every address and
-- writes what it answers as the VHDL package program_words: one constant,
-- PROGRAM, the 2048 words in an array (2047 downto 0), the order in which
-- synthesis maps a table read on the clock edge to block RAM without a LUT.
-- hdl/fpga/build.sh --bram fills the block RAM from it, so that what runs
-- is morvelin's output, not a second reading of the HEX file.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity rom_dump_tb is
end entity rom_dump_tb;

architecture sim of rom_dump_tb is
  signal addr : std_logic_vector(10 downto 0);
  signal data : std_logic_vector(11 downto 0);
begin
  rom : entity work.PICROM port map (Addr => addr, Data => data);

  process
    file package_file : text open write_mode is "program_words.vhd";
    variable text_line : line;
    procedure put(text : string) is
    begin
      write(text_line, text);
      writeline(package_file, text_line);
    end procedure;
  begin
    put("-- Written by hdl/rom/rom_dump_tb.vhd from the PICROM it read.");
    put("library ieee;");
    put("use ieee.std_logic_1164.all;");
    put("package program_words is");
    put("  type word_table is array (2047 downto 0) of std_logic_vector(11 downto 0);");
    put("  constant PROGRAM : word_table := (");
    for address in 0 to 2047 loop
      addr <= std_logic_vector(to_unsigned(address, 11));
      wait for 1 ns;
      if address < 2047 then
        put("    " & integer'image(address) & " => """ & to_string(to_01(data)) & """,");
      else
        put("    " & integer'image(address) & " => """ & to_string(to_01(data)) & """);");
      end if;
    end loop;
    put("end package program_words;");
    wait;
  end process;
end architecture sim;
