-- Runs pic12_system from reset for CYCLES clock cycles and writes
-- ports.txt: per cycle, just after its rising edge, the cycle number and
-- the port latches and TRIS of ports 5, 6 and 7 and the pull-ups of port 6
-- in binary. Reset is high
-- in cycles 0 and 1; from the falling edge of each cycle every input pin
-- reads bits 10 downto 3 of the cycle number, so programs that read their
-- pins see them change. ports_tb.v does the same with the netlist.
--
-- PART is pic12_system's.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity ports_tb is
  generic (
    CYCLES       : positive := 5000;
    PART         : string   := "p16c54");
end entity ports_tb;

architecture sim of ports_tb is
  signal clk, reset : std_logic := '0';
  signal pins : std_logic_vector(7 downto 0) := x"00";
  signal out5, out6, out7, tris5, tris6, tris7, pullup6 :
    std_logic_vector(7 downto 0);
begin
  system : entity work.pic12_system
    generic map (PART => PART)
    port map (
      clk => clk, reset => reset,
      port5_in => pins, port6_in => pins, port7_in => pins,
      port5_out => out5, port6_out => out6, port7_out => out7,
      port5_tris => tris5, port6_tris => tris6, port7_tris => tris7,
      port6_pullup => pullup6);

  process
    file ports : text open write_mode is "ports.txt";
    variable text_line : line;
  begin
    for cycle in 0 to CYCLES - 1 loop
      if cycle < 2 then
        reset <= '1';
      else
        reset <= '0';
      end if;
      pins <= std_logic_vector(to_unsigned(cycle / 8 mod 256, 8));
      wait for 5 ns;
      clk <= '1';
      wait for 1 ns;
      write(text_line, integer'image(cycle) & " " & to_string(out5) & " "
        & to_string(out6) & " " & to_string(out7) & " " & to_string(tris5)
        & " " & to_string(tris6) & " " & to_string(tris7) & " "
        & to_string(pullup6));
      writeline(ports, text_line);
      wait for 4 ns;
      clk <= '0';
    end loop;
    wait;
  end process;
end architecture sim;
