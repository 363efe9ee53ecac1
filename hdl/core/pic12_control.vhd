-- Reset, sleep and the watchdog: the resets the other units take, SLEEP
-- and its wake-up, and the STATUS bits that tell why the core runs, TO
-- (STATUS<4>) and PD (STATUS<3>). This unit owns the watchdog's count,
-- the sleep, TO and PD; it reads what the instruction starting does (the
-- strobes of pic12_sequencer, with W), OPTION (pic12_timer0) and the
-- pins: the wake-up pins, and MCLR where it is.
--
-- Power-on (the reset input) sets TO and PD; CLRWDT sets both; SLEEP sets
-- TO, clears PD and stops the core with the clock running. The watchdog,
-- on when the config word's WDTE bit is set, counts instruction cycles,
-- asleep or not; CLRWDT, SLEEP, an OPTION that changes the watchdog's
-- prescaler ratio, power-on (as if by the first instruction, in cycle 0)
-- and the timeout itself start it again. When
-- an instruction starting in cycle c starts it again, it times out at the
-- end of cycle c + P, with P = WDT_CYCLES times 2^PS when the prescaler is
-- the watchdog's (PSA = 1), else WDT_CYCLES: the instruction in that
-- cycle runs, then the core resets (restart), and the first instruction
-- after starts at the reset vector in cycle c + P + 1. A timeout while
-- running clears TO and keeps PD; in sleep it wakes the core with TO and
-- PD cleared.
--
-- Wake-up on pin change, on the parts with GPWU/RBWU (OPTION<7>): in
-- sleep with that bit 0, a wake-up pin (the pins with weak pull-ups:
-- GP0, GP1, GP3; RB0, RB1, RB3, RB4) at a level other than it had in the
-- cycle of SLEEP wakes the core in that same cycle: waking is true, the
-- instruction at the reset vector starts in it, and the units take the
-- reset's state as that instruction's starting point (GPWUF set, TO and
-- PD as SLEEP left them, 1 and 0). The watchdog starts again as after
-- power-on, from the cycle before.
--
-- MCLR low holds the core in reset: no instruction starts, and each such
-- cycle ends in a reset (restart) that ends the instruction under way,
-- ends a sleep and starts the watchdog again; TO and PD keep their
-- values (after SLEEP: 1 and 0). The first instruction after starts at
-- the reset vector in the cycle MCLR is high again. MCLR is GP3/RB3 when
-- the config word's MCLRE bit is set, else the part's own pin where it
-- has one.
--
-- Generics:
--   PART        the part's name, as in hdl/lib/parts.tsv (where WDTE is)
--   CONFIG      the config word as the program gives it
--   WDT_CYCLES  the watchdog's period in instruction cycles without the
--               prescaler: 18,000 for the data sheets' 18 ms at 4 MHz
--   WDT_MILLI   thousandths of a cycle more: the period at 1:K is
--               floor(K * (WDT_CYCLES + WDT_MILLI / 1000)) cycles (18 ms
--               at 3,579,545 Hz: 16,107.948 cycles)
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use ieee.math_real.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity pic12_control is
  generic (
    PART       : string   := "p16c54";
    CONFIG     : natural  := 0;
    WDT_CYCLES : positive := 18000;
    WDT_MILLI  : natural  := 0);
  port (
    clk        : in  std_logic;
    ce         : in  std_logic;         -- '1': the cycle ends at this edge
    reset      : in  std_logic;         -- power-on: synchronous, active high
    -- what the instruction starting in this cycle does
    do_sleep   : in  boolean;
    do_clrwdt  : in  boolean;
    do_option  : in  boolean;           -- W into OPTION
    w          : in  byte;
    option     : in  byte;              -- OPTION as it is
    pins       : in  pin_levels;
    -- any other reset, at the end of this cycle: the units set what a
    -- reset sets, after what the instruction in this cycle did
    restart    : out boolean;
    -- an instruction may start in this cycle: neither asleep nor held in
    -- reset, or waking now
    awake      : out boolean;
    waking     : out boolean;           -- a pin change ends the sleep now
    status_to  : out std_logic;
    status_pd  : out std_logic);
end entity pic12_control;

architecture rtl of pic12_control is
  constant P : part_facts := facts(PART);
  -- every part has a WDTE bit
  constant WATCHDOG : boolean := (CONFIG / P.wdte) mod 2 = 1;
  -- GP3/RB3 is MCLR, and then no wake-up pin
  constant MCLR_PIN : boolean := mclr_on_port6(P, CONFIG);
  constant WAKE_PINS : byte :=
    mask(P.pullup_pins6) and not mask(2 ** P.mclr_bit * boolean'pos(MCLR_PIN));
  -- wide enough for the longest period, 128 times WDT_CYCLES and less
  -- than 128 cycles more
  subtype cycles is
    unsigned(natural(ceil(log2(real(128 * WDT_CYCLES + 128)))) - 1 downto 0);

  -- the whole cycles that WDT_MILLI adds at each ratio 1:2^PS
  type extras is array (0 to 7) of cycles;
  function extra_cycles return extras is
    variable result : extras;
  begin
    for ps in 0 to 7 loop
      result(ps) := to_unsigned(2 ** ps * WDT_MILLI / 1000, cycles'length);
    end loop;
    return result;
  end function;
  constant EXTRA : extras := extra_cycles;

  signal sleeping : boolean;
  signal to_flag  : std_logic;
  signal pd_flag  : std_logic;
  signal count    : cycles;   -- cycles since the watchdog started again
  signal clear    : boolean;  -- the instruction starts it again
  signal timeout  : boolean;
  signal snapshot : byte;     -- the wake-up pins in the cycle of SLEEP
  signal wake     : boolean;
  signal mclr_low : boolean;
  signal pins6    : byte;

  -- The watchdog's period under an OPTION value.
  function period(value : byte) return cycles is
  begin
    if value(3) = '1' then
      return shift_left(to_unsigned(WDT_CYCLES, cycles'length),
                        to_integer(value(2 downto 0))) +
             EXTRA(to_integer(value(2 downto 0)));
    end if;
    return to_unsigned(WDT_CYCLES, cycles'length);
  end function;
  -- The prescaler's ratio for the watchdog as 2^ratio: the periods of
  -- distinct ratios differ.
  function ratio(value : byte) return natural is
  begin
    if value(3) = '1' then
      return to_integer(value(2 downto 0));
    end if;
    return 0;
  end function;
begin
  pins6 <= to_01(pins.ports(6));
  clear <= do_sleep or do_clrwdt or (do_option and ratio(w) /= ratio(option));
  mclr_low <= mclr_holds(P, CONFIG, pins);
  wake <= sleeping and not mclr_low and option(7) = '0' and
          ((pins6 xor snapshot) and WAKE_PINS) /= 0;
  timeout <= WATCHDOG and not clear and not wake and not mclr_low and
             count + 1 = period(option);

  process (clk)
  begin
    if rising_edge(clk) then
      if reset = '1' then
        sleeping <= false;
        to_flag <= '1';
        pd_flag <= '1';
        -- as if started again in the cycle of the first instruction, as
        -- gpsim measures: one less than 0, which the cycle counts up to 0
        count <= (others => '1');
      elsif ce = '1' then
        count <= count + 1;
        if clear or timeout then
          count <= (others => '0');
        end if;
        if mclr_low then
          count <= (others => '0');
          sleeping <= false;
        elsif wake then
          count <= to_unsigned(1, cycles'length);
          sleeping <= false;
        elsif timeout then
          -- PD stays: 0 from sleep, where SLEEP cleared it, and unchanged
          -- while running, as the reset table gives it
          sleeping <= false;
          to_flag <= '0';
        elsif not sleeping then
          if do_sleep then
            sleeping <= true;
            snapshot <= pins6;
            to_flag <= '1';
            pd_flag <= '0';
          elsif do_clrwdt then
            to_flag <= '1';
            pd_flag <= '1';
          end if;
        end if;
      end if;
    end if;
  end process;

  restart <= timeout or mclr_low;
  awake <= not (sleeping or mclr_low) or wake;
  waking <= wake;
  status_to <= to_flag;
  status_pd <= pd_flag;
end architecture rtl;
