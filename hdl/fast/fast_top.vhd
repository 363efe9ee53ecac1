-- What Verilator compiles for hdl/trace.sh --fast: pic12_core with its
-- program memory and the pins of the trace testbench (hdl/sim/trace_tb.vhd),
-- all of it logic that GHDL synthesizes, so that the C++ testbench
-- (fast_main.cpp) gives the compiled model nothing but the clock and the
-- stimulus for the next cycle, and one evaluation per clock edge settles
-- every signal. Whatever the core reads between two edges then comes from
-- registers: a program word or pin level given from outside between the
-- edges would make Verilator evaluate the whole core once more per cycle.
--
-- The program memory is written through the load port before the run,
-- with the words morvelin's PICROM answers: the words given at the edges
-- of clk where load is '1', each at the edge after (every input goes into
-- a register first, or Verilator evaluates the logic on it whenever it
-- evaluates the model); the core runs NOPs meanwhile and at the two edges
-- after (it has done nothing since power-up, and a NOP changes nothing the
-- reset leaves), then the next two edges reset it. load_early picks how the
-- core reads the memory: at Addr in the same cycle as the combinational
-- PICROM answers (0), or at the core's Fetch address into a register on the
-- rising edge of clk, as block RAM reads (1). One clock: a load clock of its
-- own made every evaluation of the model look at both.
--
-- The pins, as trace_tb drives them: next_driven and next_level, taken
-- on the rising edge that starts a cycle, say which pins the stimulus
-- drives in that cycle and to what level, a byte each for ports 0 (bit 0
-- MCLR, bit 1 T0CKI, pins of their own), 5, 6 and 7, from bit 0 up. An
-- output of port 6 drives its latch; an input has the stimulus's level, or
-- where nothing drives it 1 if its pull-up is on or PORT6_HIGH holds it,
-- else 0. While the reset's two edges take it, port 6 reads PORT6_HIGH,
-- as it does in trace_tb, where the core's registers are undefined before
-- the first edge and every pin an input after it. port6 gives port 6's
-- levels and, with WRITE_PINS, latches and directions the output latches
-- and which pins they drive (0), from which fast_main.cpp works out the
-- pins as trace_tb's PIN_FILE gives them.
--
-- Generics:
--   PART, CONFIG, WDT_CYCLES, WDT_MILLI  the core's (pic12_core.vhd)
--   PORT6_HIGH  the pins of port 6 that the world outside drives high (an
--               MCLR pin), as trace_tb's generic of that name
--   WRITE_PINS  whether latches and directions are given, for a run that
--               writes the pins: an output costs the model time every cycle
--               (3% on a tight loop), so it is 0 without
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity fast_top is
  generic (
    PART       : string   := "p16c54";
    CONFIG     : natural  := 0;
    WDT_CYCLES : positive := 18000;
    WDT_MILLI  : natural  := 0;
    PORT6_HIGH : natural  := 0;
    WRITE_PINS : boolean  := false);
  port (
    clk         : in  std_logic;
    load        : in  std_logic;
    load_addr   : in  std_logic_vector(10 downto 0);
    load_data   : in  std_logic_vector(11 downto 0);
    load_early  : in  std_logic;
    next_driven : in  std_logic_vector(31 downto 0);
    next_level  : in  std_logic_vector(31 downto 0);
    view        : out core_view;                       -- the core's
    -- MCLR high, as trace_tb tells it for its rule of when to end: the pin
    -- of its own and the pins of port 6 that PORT6_HIGH drives high
    mclr_high   : out std_logic;
    ram_bytes   : out std_logic_vector(7 downto 0);   -- the part's registers
    port6       : out std_logic_vector(7 downto 0);
    latches     : out std_logic_vector(23 downto 0);  -- ports 5, 6, 7
    directions  : out std_logic_vector(23 downto 0);  -- ports 5, 6, 7
    -- '1' where register 7 is the first of them, not a port
    gpr7        : out std_logic;
    reset_vector : out std_logic_vector(10 downto 0));
end entity fast_top;

architecture rtl of fast_top is
  constant OUTSIDE6 : std_logic_vector(7 downto 0) :=
    std_logic_vector(to_unsigned(PORT6_HIGH, 8));

  type word_table is array (0 to 2047) of std_logic_vector(11 downto 0);
  signal words    : word_table;
  signal early    : std_logic;
  -- the load port as the last edge took it
  signal loading  : std_logic := '1';
  signal load_at  : std_logic_vector(10 downto 0);
  signal load_word : std_logic_vector(11 downto 0);
  -- "00" while loading and an edge after, "01" and "10" the reset's two
  -- edges, then "11"
  signal phase    : std_logic_vector(1 downto 0) := "00";
  signal power_on : std_logic;
  signal address, fetch : std_logic_vector(10 downto 0);
  signal at_addr, fetched, word : std_logic_vector(11 downto 0);
  signal driven, level : std_logic_vector(31 downto 0) := (others => '0');
  signal pins5, pins6, pins7 : std_logic_vector(7 downto 0);
  signal mclr, t0cki : std_logic;
  signal pins     : pin_levels;
  signal drive    : pin_drive;
begin
  at_addr <= words(to_integer(unsigned(address)));
  word <= (others => '0') when phase = "00" else
          fetched when early = '1' else
          at_addr;

  clocked : process (clk)
  begin
    if rising_edge(clk) then
      loading <= load;
      load_at <= load_addr;
      load_word <= load_data;
      early <= load_early;
      if loading = '1' then
        words(to_integer(unsigned(load_at))) <= load_word;
        phase <= "00";
      elsif phase /= "11" then
        phase <= std_logic_vector(unsigned(phase) + 1);
      end if;
      fetched <= words(to_integer(unsigned(fetch)));
      driven <= next_driven;
      level <= next_level;
    end if;
  end process;

  power_on <= phase(0) xor phase(1);
  mclr <= level(0) when driven(0) = '1' else '1';
  t0cki <= level(1) and driven(1);
  pins5 <= level(15 downto 8) and driven(15 downto 8);
  pins7 <= level(31 downto 24) and driven(31 downto 24);
  -- (whole bytes, which the model computes a word at a time, not bit by
  -- bit)
  pins6 <= OUTSIDE6 when power_on = '1' else
           (std_logic_vector(drive.latch(6)) and not std_logic_vector(drive.tris(6))) or
           (std_logic_vector(drive.tris(6)) and
            ((level(23 downto 16) and driven(23 downto 16)) or
             (not driven(23 downto 16) and (std_logic_vector(drive.pullup6) or OUTSIDE6))));

  core : entity work.pic12_core
    generic map (PART => PART, CONFIG => CONFIG, WDT_CYCLES => WDT_CYCLES,
                 WDT_MILLI => WDT_MILLI)
    port map (
      clk => clk, ce => '1', reset => power_on,
      Addr => address, Fetch => fetch, Data => word,
      pins => pins, drive => drive, view => view);

  pins <= (ports => (unsigned(pins5), unsigned(pins6), unsigned(pins7)),
           mclr => mclr, t0cki => t0cki);
  mclr_high <= '1' when mclr = '1' and (pins6 or not OUTSIDE6) = x"FF" else '0';
  ram_bytes <= std_logic_vector(to_unsigned(gpr_bytes(facts(PART)), 8));
  port6 <= pins6;
  latches <= std_logic_vector(drive.latch(7)) & std_logic_vector(drive.latch(6)) &
             std_logic_vector(drive.latch(5)) when WRITE_PINS else (others => '0');
  directions <= std_logic_vector(drive.tris(7)) & std_logic_vector(drive.tris(6)) &
                std_logic_vector(drive.tris(5)) when WRITE_PINS else (others => '0');
  gpr7 <= '1' when facts(PART).first_ram = 7 else '0';
  reset_vector <= std_logic_vector(to_unsigned(facts(PART).prog_words - 1, 11));
end architecture rtl;
