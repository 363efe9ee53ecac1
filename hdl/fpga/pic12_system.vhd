-- The bundled core and its program memory as one design for an FPGA: the
-- core fetches from program_memory, either morvelin's PICROM as it is
-- (memory_rom.vhd) or its words in block RAM (memory_bram.vhd), at the
-- part's instruction rate from the board's clock (clock_enable.vhd). The
-- pins are the core's own (the records of pic12_types); its view of the
-- state is left open, so synthesis keeps only what drives the pins.
--
-- After configuration a power-on reset holds the core for POWER_ON board
-- clocks (hdl/fpga/board.sh says how many, and why); every pin is an
-- input while it holds.
--
-- The pins' levels reach the core through a flip-flop each, since the
-- world outside changes them at any time; the instruction that starts at
-- a board clock edge reads the level the pin had at that edge (a change
-- just before it: the trace's rule that a change in cycle C is read by
-- the instruction starting in C), or half a board clock after it where
-- some instruction cycles last one board clock. One flip-flop, and half a
-- clock at most, because an instruction reads a pin that the one before
-- stopped driving (TRIS): the core's own latch drove it up to the edge
-- between them, and only a level taken after that edge and before the
-- next one that ends the cycle is the world's. The flip-flop's output has
-- the rest of the board clock to settle before the core takes it.
--
-- Generics:
--   PART, CONFIG, WDT_CYCLES, WDT_MILLI  as for pic12_core: the part, the
--                  config word, and the watchdog's period in instruction
--                  cycles at the part's Fosc
--   STEP, MODULUS  instruction cycles per board clock, as for
--                  clock_enable (1, 1: one a clock)
--   POWER_ON       the board clocks of the power-on reset
--   hdl/fpga/build.sh gives them all
library ieee;
use ieee.std_logic_1164.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity pic12_system is
  generic (
    PART       : string   := "p16c54";
    CONFIG     : natural  := 0;
    WDT_CYCLES : positive := 18000;
    WDT_MILLI  : natural  := 0;
    STEP       : positive := 1;
    MODULUS    : positive := 1;
    POWER_ON   : positive);
  port (
    clk   : in  std_logic;
    pins  : in  pin_levels;
    drive : out pin_drive);
end entity pic12_system;

architecture rtl of pic12_system is
  constant P : part_facts := facts(PART);
  -- every flip-flop of an iCE40 is 0 after configuration
  signal powered : natural range 0 to POWER_ON := 0;
  signal reset, ce, enable : std_logic;
  -- every instruction cycle lasts two board clocks or more
  constant TWO_CLOCKS : boolean := MODULUS >= 2 * STEP;
  signal levels : pin_levels;
  signal core_drive : pin_drive;
  signal fetch : std_logic_vector(10 downto 0);
  signal data : std_logic_vector(11 downto 0);
begin
  reset <= '1' when powered < POWER_ON else '0';

  process (clk)
  begin
    if rising_edge(clk) then
      if powered < POWER_ON then
        powered <= powered + 1;
      end if;
    end if;
  end process;

  at_edge : if TWO_CLOCKS generate
    levels <= pins when rising_edge(clk);
  end generate;
  between_edges : if not TWO_CLOCKS generate
    levels <= pins when falling_edge(clk);
  end generate;

  rate : entity work.clock_enable
    generic map (STEP => STEP, MODULUS => MODULUS)
    port map (clk => clk, reset => reset, ce => ce);

  enable <= ce or reset;
  memory : entity work.program_memory
    port map (clk => clk, enable => enable, fetch => fetch, data => data);

  core : entity work.pic12_core
    generic map (PART => PART, CONFIG => CONFIG, WDT_CYCLES => WDT_CYCLES,
                 WDT_MILLI => WDT_MILLI)
    port map (
      clk => clk, ce => ce, reset => reset,
      Addr => open, Fetch => fetch, Data => data,
      pins => levels, drive => core_drive, view => open);

  -- MCLR low makes every pin an input at once, as on the part, not at the
  -- edge that ends the instruction cycle, where the core's reset takes it.
  drive.latch <= core_drive.latch;
  drive.tris <= (others => (others => '1'))
                when reset = '1' or mclr_holds(P, CONFIG, levels) else
                core_drive.tris;
  drive.pullup6 <= core_drive.pullup6;
end architecture rtl;
