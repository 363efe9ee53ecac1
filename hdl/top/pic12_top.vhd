-- The bundled core in a design of your own, at its smallest: pic12_core,
-- morvelin's PICROM as its program memory, a clock enable that gives the
-- part's instruction rate, and the part's port pins as tri-state pins
-- (hdl/top/README.md is the guide).
--
-- The program memory is the component program_rom, morvelin's PICROM
-- with std_logic_vector ports, which answers the core's Addr within the
-- cycle. A configuration binds it to the ROM of either flavour: to PICROM
-- itself where morvelin wrote it with -stdlogic, to hdl/sim/picrom_vlbit.vhd
-- for the default (Viewlogic) ports (hdl/top/top_tb_stdlogic.vhd and
-- top_tb_viewlogic.vhd bind it so).
--
-- The core runs an instruction cycle at each rising edge of clk where the
-- clock enable is 1, STEP of every MODULUS edges (clock_enable.vhd). Every
-- instruction cycle must last two clocks or more (MODULUS >= 2 * STEP):
-- each pin's level reaches the core through one flip-flop, and an
-- instruction that reads a pin the instruction before stopped driving
-- (TRIS) must find the level the world outside gives it, taken at an edge
-- after the core's own latch let go of it. A pin is driven with its latch
-- where its TRIS bit is 0, and is 'Z' where the bit is 1, on the bits the
-- part does not have, and while reset holds. The weak pull-ups that OPTION
-- switches on (the core's drive.pullup6) are left out: give the pins the
-- pull-ups of your board or FPGA.
--
-- Generics:
--   PART        the part, as hdl/lib/parts.tsv names it (p16c54,
--               p12f509, ...)
--   CONFIG      the config word, the image's word 0xFFF: its WDTE bit runs
--               the watchdog, its MCLRE bit makes GP3/RB3 the MCLR pin
--   WDT_CYCLES  the watchdog's period without the prescaler, in whole
--   WDT_MILLI   instruction cycles at Fosc and thousandths of one
--               (python3 hdl/lib/image.py gives all four for an image)
--   STEP        the instruction rate: STEP instruction cycles every
--   MODULUS     MODULUS clocks, Fosc / 4 over the clock in lowest terms,
--               MODULUS >= 2 * STEP (4 MHz from 12 MHz: 1 and 12)
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity pic12_top is
  generic (
    PART       : string   := "p16c54";
    CONFIG     : natural  := 0;
    WDT_CYCLES : positive := 18000;
    WDT_MILLI  : natural  := 0;
    STEP       : positive := 1;
    MODULUS    : positive := 2);
  port (
    clk    : in    std_logic;
    -- the power-on reset: synchronous, active high, for two rising edges
    -- of clk or more
    reset  : in    std_logic;
    -- the 16C5x's pins of their own (the other parts ignore them): MCLR,
    -- active low, and T0CKI
    mclr_n : in    std_logic;
    t0cki  : in    std_logic;
    -- the port pins, bit 0 first: PORTA; PORTB or GPIO; PORTC
    port5  : inout std_logic_vector(7 downto 0);
    port6  : inout std_logic_vector(7 downto 0);
    port7  : inout std_logic_vector(7 downto 0));
end entity pic12_top;

architecture rtl of pic12_top is
  constant P : part_facts := facts(PART);

  component program_rom is
    port (
      Addr : in  std_logic_vector(10 downto 0);
      Data : out std_logic_vector(11 downto 0));
  end component;

  signal ce     : std_logic;
  signal addr   : std_logic_vector(10 downto 0);
  signal data   : std_logic_vector(11 downto 0);
  signal levels : pin_levels;
  signal drive  : pin_drive;

  -- A port's pins: the latch where the core drives them, else 'Z'.
  function pins_out(number : natural; latch, tris : byte; held : std_logic)
    return std_logic_vector is
    constant present : byte := pins_of(P, number);
    variable out_pins : std_logic_vector(7 downto 0) := (others => 'Z');
  begin
    for i in out_pins'range loop
      if held = '0' and present(i) = '1' and tris(i) = '0' then
        out_pins(i) := latch(i);
      end if;
    end loop;
    return out_pins;
  end function;
begin
  rate : entity work.clock_enable
    generic map (STEP => STEP, MODULUS => MODULUS)
    port map (clk => clk, reset => reset, ce => ce);

  rom : program_rom port map (Addr => addr, Data => data);

  core : entity work.pic12_core
    generic map (PART => PART, CONFIG => CONFIG, WDT_CYCLES => WDT_CYCLES,
                 WDT_MILLI => WDT_MILLI)
    port map (
      clk => clk, ce => ce, reset => reset,
      Addr => addr, Fetch => open, Data => data,
      pins => levels, drive => drive, view => open);

  levels <= (ports => (unsigned(port5), unsigned(port6), unsigned(port7)),
             mclr => mclr_n, t0cki => t0cki) when rising_edge(clk);

  port5 <= pins_out(5, drive.latch(5), drive.tris(5), reset);
  port6 <= pins_out(6, drive.latch(6), drive.tris(6), reset);
  port7 <= pins_out(7, drive.latch(7), drive.tris(7), reset);
end architecture rtl;
