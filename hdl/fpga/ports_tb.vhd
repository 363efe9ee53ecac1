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
use work.pic12_types.all;

entity ports_tb is
  generic (
    CYCLES       : positive := 5000;
    PART         : string   := "p16c54");
end entity ports_tb;

architecture sim of ports_tb is
  signal clk, reset : std_logic := '0';
  signal levels : byte := x"00";
  signal pins : pin_levels;
  signal drive : pin_drive;
begin
  system : entity work.pic12_system
    generic map (PART => PART)
    port map (clk => clk, reset => reset, pins => pins, drive => drive);
  pins <= (ports => (others => levels), mclr => '1', t0cki => '0');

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
      levels <= to_unsigned(cycle / 8 mod 256, 8);
      wait for 5 ns;
      clk <= '1';
      wait for 1 ns;
      write(text_line, integer'image(cycle) & " "
        & to_string(drive.latch(5)) & " " & to_string(drive.latch(6)) & " "
        & to_string(drive.latch(7)) & " " & to_string(drive.tris(5)) & " "
        & to_string(drive.tris(6)) & " " & to_string(drive.tris(7)) & " "
        & to_string(drive.pullup6));
      writeline(ports, text_line);
      wait for 4 ns;
      clk <= '0';
    end loop;
    wait;
  end process;
end architecture sim;
