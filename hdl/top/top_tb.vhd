-- Runs pic12_top (hdl/top/README.md's guide) with a 16C54 and
-- examples/counter.asm, which counts up on port B, and prints each value
-- port B takes after reset with the clock it came at (counted from the
-- first rising edge, 1), until the count reaches 3. It fails unless port B
-- counts 00, 01, 02, 03 within LIMIT clocks. The board's pull-ups are
-- 'H' on every pin. pic12_top is a component, so that the configurations
-- top_tb_stdlogic and top_tb_viewlogic can bind its ROM to either flavour.
--
-- Generics:
--   CONFIG  the config word pic12_top gets (0xFFB: the watchdog off)
--   LIMIT   the clocks the run may take
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity top_tb is
  generic (
    CONFIG : natural  := 16#FFB#;
    LIMIT  : positive := 10000);
end entity top_tb;

architecture sim of top_tb is
  component pic12_top is
    generic (
      PART       : string;
      CONFIG     : natural;
      WDT_CYCLES : positive;
      WDT_MILLI  : natural;
      STEP       : positive;
      MODULUS    : positive);
    port (
      clk    : in    std_logic;
      reset  : in    std_logic;
      mclr_n : in    std_logic;
      t0cki  : in    std_logic;
      port5  : inout std_logic_vector(7 downto 0);
      port6  : inout std_logic_vector(7 downto 0);
      port7  : inout std_logic_vector(7 downto 0));
  end component;

  signal clk, reset : std_logic := '1';
  signal done : boolean := false;
  signal clocks : natural := 0;
  signal port5, port6, port7 : std_logic_vector(7 downto 0) := (others => 'H');

  function hex(v : std_logic_vector(7 downto 0)) return string is
    constant digits : string(1 to 16) := "0123456789abcdef";
    constant value : natural := to_integer(unsigned(to_01(v)));
  begin
    return digits(1 + value / 16) & digits(1 + value mod 16);
  end function;
begin
  dut : pic12_top
    generic map (PART => "p16c54", CONFIG => CONFIG, WDT_CYCLES => 18000,
                 WDT_MILLI => 0, STEP => 1, MODULUS => 2)
    port map (clk => clk, reset => reset, mclr_n => '1', t0cki => '0',
              port5 => port5, port6 => port6, port7 => port7);

  clock : process
  begin
    while not done loop
      clk <= '0';
      wait for 5 ns;
      clk <= '1';
      clocks <= clocks + 1;
      wait for 5 ns;
    end loop;
    wait;
  end process;

  -- reset held over the first four rising edges
  reset <= '0' when clocks >= 4;

  watch : process
    variable text : line;
    variable count : natural := 0;
  begin
    wait until reset = '0';
    while count < 4 loop
      wait on port6 for 10 ns * LIMIT;
      assert clocks < LIMIT
        report "port B counted to " & integer'image(count - 1) & " in " &
        integer'image(LIMIT) & " clocks" severity failure;
      if to_integer(unsigned(to_01(port6))) /= count then
        report "port B went to " & hex(port6) & " after " & integer'image(count) &
          " values" severity failure;
      end if;
      write(text, "PORTB " & hex(port6) & " at clock " & integer'image(clocks));
      writeline(output, text);
      count := count + 1;
    end loop;
    done <= true;
    wait;
  end process;
end architecture sim;
