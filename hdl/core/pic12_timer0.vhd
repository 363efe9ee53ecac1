-- TMR0, its prescaler and the OPTION register that sets them, which this
-- unit owns. It reads what the instruction starting does (the strobes of
-- pic12_sequencer, and the register pic12_regfile says it names), W and
-- the ALU's result, the T0CKI pin's level (pic12_ports), and the resets
-- and wake-up of pic12_control. The prescaler is shared: with PSA
-- (OPTION<3>) 0 it divides TMR0's count, with PSA 1 it belongs to the
-- watchdog, whose CLRWDT and SLEEP clear it.
--
-- TMR0 counts instruction cycles (T0CS = 0), by the OPTION in force at
-- the end of the cycle, through the prescaler when PSA is 0. A write to
-- TMR0 sets it, clears the prescaler if TMR0 has it, and TMR0 then misses
-- the next cycle's count too. A write to OPTION that changes how TMR0
-- counts, T0CS, T0SE, PSA or PS, starts the count again from that cycle:
-- it clears the prescaler and ends that miss. T0SE is among them although
-- it picks the T0CKI edge only: it sits at the prescaler's input, and
-- gpsim starts the prescaler again too. The cycle of SLEEP counts, as
-- any instruction's; the cycles asleep do not.
--
-- With T0CS 1, TMR0 counts edges of the T0CKI pin instead, rising with
-- T0SE 0, falling with T0SE 1, by the OPTION as the cycle starts, through
-- the prescaler when PSA is 0: the Nth edge at 1:N after the prescaler
-- started again increments it. An edge counts in the cycle it comes in:
-- the instruction starting in that cycle reads TMR0 incremented (as gpsim
-- counts, with no synchroniser between pin and timer). An OPTION write
-- that gives TMR0 to the instruction clock in the cycle of an edge counts
-- both. Asleep, edges are not counted.
--
-- No generics: the timer is the same on every baseline part.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;

entity pic12_timer0 is
  port (
    clk        : in  std_logic;
    ce         : in  std_logic;         -- '1': the cycle ends at this edge
    reset      : in  std_logic;         -- power-on: synchronous, active high
    -- a reset other than power-on at the end of this cycle: OPTION and
    -- the prescaler as reset leaves them; TMR0 as it was when the
    -- instruction under way started (gpsim counts nothing for it)
    restart    : in  boolean;
    -- a pin change wakes the core in this cycle: the instruction starting
    -- finds OPTION and the prescaler as reset leaves them
    waking     : in  boolean;
    busy       : in  boolean;           -- the second cycle of two
    awake      : in  boolean;           -- time passes for the timer
    -- what the instruction starting in this cycle does
    do_option  : in  boolean;           -- OPTION: W into OPTION
    do_sleep   : in  boolean;
    do_clrwdt  : in  boolean;
    file_write : in  boolean;           -- result into file_reg
    file_reg   : in  natural range 0 to 31;
    -- Apart, so that OPTION's path starts at the W register and not at
    -- the ALU, whose result only TMR0's own write needs.
    w          : in  byte;              -- what OPTION loads
    result     : in  byte;              -- what TMR0 loads
    t0cki      : in  std_logic;         -- the T0CKI pin's level
    tmr0       : out byte;
    option     : out byte);
end entity pic12_timer0;

architecture rtl of pic12_timer0 is
  signal count          : byte;
  signal option_reg     : byte;
  signal tmr0_reg       : byte;
  signal tmr0_held      : boolean;  -- TMR0 was written in the last cycle
  signal tmr0_last      : byte;     -- TMR0 as the last cycle started
  signal pin_last       : std_logic;  -- T0CKI in the last cycle
  signal t0cki_edge     : boolean;  -- T0CKI has the edge that counts
  signal edge_tick      : boolean;  -- and it increments TMR0
  signal tmr0_now       : byte;     -- TMR0 as this cycle's instruction reads it
  signal tmr0_write     : boolean;  -- the instruction starting writes TMR0
  signal clear_watchdog : boolean;  -- CLRWDT or SLEEP

  -- The prescaler bits that wrap once per TMR0 increment: 1:2 for PS = 0
  -- up to 1:256 for PS = 7 (a table: a lookup in the compiled core).
  type mask_table is array (0 to 7) of byte;
  constant RATIO_MASKS : mask_table :=
    (x"01", x"03", x"07", x"0F", x"1F", x"3F", x"7F", x"FF");
  function ratio_mask(ps : unsigned(2 downto 0)) return byte is
  begin
    return RATIO_MASKS(to_integer(ps));
  end function;
begin
  tmr0_write <= file_write and file_reg = 1;
  clear_watchdog <= do_sleep or do_clrwdt;
  -- T0SE (OPTION<4>) 0: a rising edge, 1: a falling one, the level T0SE is not
  t0cki_edge <= awake and option_reg(5) = '1' and to_x01(t0cki) /= pin_last and
                to_x01(t0cki) /= option_reg(4);
  edge_tick <= t0cki_edge and (option_reg(3) = '1' or
               ((count + 1) and ratio_mask(option_reg(2 downto 0))) = 0);
  tmr0_now <= tmr0_reg + 1 when edge_tick else tmr0_reg;

  process (clk)
    variable prescaler  : byte;
    variable new_option : byte;
    variable recount    : boolean;  -- OPTION changes how TMR0 counts
    variable old_option : byte;     -- OPTION as the cycle starts
    variable held       : boolean;  -- TMR0 misses this cycle's count
  begin
    if rising_edge(clk) then
      if reset = '1' then
        tmr0_reg   <= x"00";
        option_reg <= x"FF";
        count      <= x"00";
        tmr0_held  <= false;
        pin_last   <= to_x01(t0cki);
      elsif ce = '1' then
        if awake then
          prescaler := count;
          if t0cki_edge and option_reg(3) = '0' then
            prescaler := count + 1;
          end if;
          old_option := option_reg;
          held := tmr0_held;
          if waking then
            prescaler := x"00";
            old_option := x"FF";
            held := false;
          end if;
          -- The prescaler, when the watchdog has it, starts again.
          if clear_watchdog and old_option(3) = '1' then
            prescaler := x"00";
          end if;
          new_option := old_option;
          recount := false;
          if do_option then
            new_option := w;
            recount := w(5 downto 0) /= old_option(5 downto 0);
          end if;
          option_reg <= new_option;
          tmr0_held <= tmr0_write;
          if recount then
            prescaler := x"00";
          end if;
          if edge_tick then
            tmr0_reg <= tmr0_now;
          end if;
          if tmr0_write then
            tmr0_reg <= result;
            if new_option(3) = '0' then
              prescaler := x"00";
            end if;
          elsif (recount or not held) and new_option(5) = '0' then
            -- After an edge of this cycle, where an OPTION write hands
            -- TMR0 from T0CKI to the instruction clock.
            if new_option(3) = '1' then
              tmr0_reg <= tmr0_now + 1;
            else
              prescaler := prescaler + 1;
              if (prescaler and ratio_mask(new_option(2 downto 0))) = 0 then
                tmr0_reg <= tmr0_now + 1;
              end if;
            end if;
          end if;
          count <= prescaler;
        end if;
        tmr0_last <= tmr0_reg;
        pin_last <= to_x01(t0cki);
        if restart then
          option_reg <= x"FF";
          count      <= x"00";
          tmr0_held  <= false;
          tmr0_reg   <= tmr0_reg;
          if busy then
            tmr0_reg <= tmr0_last;
          end if;
        end if;
      end if;
    end if;
  end process;

  tmr0 <= tmr0_now;
  option <= option_reg;
end architecture rtl;
