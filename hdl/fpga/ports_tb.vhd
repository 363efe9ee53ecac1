-- Runs pic12_system from configuration for CLOCKS board clocks and writes
-- drive.txt: a line after the first rising edge and after each one that
-- changes what the system drives, with the edge's number (from 0) and the
-- port latches and TRIS of ports 5, 6 and 7 in binary. A port pin the
-- system drives (TRIS bit 0) reads its own latch; any other pin reads the
-- level from outside, 0 until STIMULUS changes it.
--
-- STIMULUS names a file of "clock port bit level" lines in rising clocks
-- (hdl/fpga/pins.py writes it): from board clock `clock` on (the clock
-- before edge `clock`), the pin of that port and bit is at that level
-- outside; port 0 holds the pins of their own, bit 0 MCLR, bit 1 T0CKI.
--
-- PART, CONFIG, WDT_CYCLES, WDT_MILLI, STEP, MODULUS and POWER_ON are
-- pic12_system's. ports_tb.cpp does the same with the netlists.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity ports_tb is
  generic (
    CLOCKS     : positive := 5000;
    STIMULUS   : string   := "";
    PART       : string   := "p16c54";
    CONFIG     : natural  := 0;
    WDT_CYCLES : positive := 18000;
    WDT_MILLI  : natural  := 0;
    STEP       : positive := 1;
    MODULUS    : positive := 1;
    POWER_ON   : positive);
end entity ports_tb;

architecture sim of ports_tb is
  -- the levels outside, ports 5 to 7 and the pins of their own as port 0
  type port_levels is array (0 to 7) of std_logic_vector(7 downto 0);
  signal clk : std_logic := '0';
  signal outside : port_levels := (others => x"00");
  signal pins : pin_levels;
  signal drive : pin_drive;
begin
  system : entity work.pic12_system
    generic map (PART => PART, CONFIG => CONFIG, WDT_CYCLES => WDT_CYCLES,
                 WDT_MILLI => WDT_MILLI, STEP => STEP, MODULUS => MODULUS,
                 POWER_ON => POWER_ON)
    port map (clk => clk, pins => pins, drive => drive);

  each_port : for number in 5 to 7 generate
    pins.ports(number) <= ((drive.latch(number) and not drive.tris(number)) or
                           (unsigned(outside(number)) and drive.tris(number))) and
                          pins_of(facts(PART), number);
  end generate;
  pins.mclr <= outside(0)(0);
  pins.t0cki <= outside(0)(1);

  process
    file changes : text;
    file output : text open write_mode is "drive.txt";
    variable text_line : line;
    -- the next change: its clock (-1: none left), port, bit and level
    variable at, port_number, bit_number, level : integer := -1;
    variable shown, now : string(1 to 48);
  begin
    if STIMULUS /= "" then
      file_open(changes, STIMULUS, read_mode);
    end if;
    for clock in 0 to CLOCKS - 1 loop
      while true loop
        if at < 0 and STIMULUS /= "" and not endfile(changes) then
          readline(changes, text_line);
          read(text_line, at);
          read(text_line, port_number);
          read(text_line, bit_number);
          read(text_line, level);
        end if;
        exit when at < 0 or at > clock;
        outside(port_number)(bit_number) <= std_logic'val(std_logic'pos('0') + level);
        at := -1;
      end loop;
      wait for 5 ns;
      clk <= '1';
      wait for 1 ns;
      now := to_string(drive.latch(5)) & to_string(drive.latch(6)) &
             to_string(drive.latch(7)) & to_string(drive.tris(5)) &
             to_string(drive.tris(6)) & to_string(drive.tris(7));
      if clock = 0 or now /= shown then
        write(text_line, integer'image(clock) & " " & now);
        writeline(output, text_line);
        shown := now;
      end if;
      wait for 4 ns;
      clk <= '0';
    end loop;
    wait;
  end process;
end architecture sim;
