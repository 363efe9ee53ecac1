-- TMR0, its prescaler and the OPTION register that sets them. The
-- prescaler is shared: with PSA (OPTION<3>) 0 it divides TMR0's count,
-- with PSA 1 it belongs to the watchdog, whose CLRWDT and SLEEP clear it.
--
-- TMR0 counts instruction cycles (T0CS = 0), by the OPTION in force at
-- the end of the cycle, through the prescaler when PSA is 0. A write to
-- TMR0 sets it, clears the prescaler if TMR0 has it, and TMR0 then misses
-- the next cycle's count too. A write to OPTION that changes how TMR0
-- counts, T0CS, T0SE, PSA or PS, starts the count again from that cycle:
-- it clears the prescaler and ends that miss. T0SE is among them although
-- it picks the T0CKI edge only: it sits at the prescaler's input, and
-- gpsim starts the prescaler again too. The cycle of SLEEP is not counted.
--
-- With T0CS 1, TMR0 counts edges of the T0CKI pin instead, rising with
-- T0SE 0, falling with T0SE 1, by the OPTION as the cycle starts, through
-- the prescaler when PSA is 0: the Nth edge at 1:N after the prescaler
-- started again increments it. An edge counts in the cycle it comes in:
-- the instruction starting in that cycle reads TMR0 incremented (as gpsim
-- counts, with no synchroniser between pin and timer). Asleep, edges are
-- not counted.
--
-- No generics: the timer is the same on every baseline part.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_parts.all;

entity pic12_timer0 is
  port (
    clk          : in  std_logic;
    reset        : in  std_logic;       -- synchronous, active high
    -- a reset other than power-on at the end of this cycle: OPTION and
    -- the prescaler as reset leaves them; TMR0 as it was when the
    -- instruction under way started (gpsim counts nothing for it)
    restart      : in  boolean;
    -- a pin change wakes the core in this cycle: the instruction starting
    -- finds OPTION and the prescaler as reset leaves them
    waking       : in  boolean;
    second_cycle : in  boolean;         -- of a two-cycle instruction
    run          : in  boolean;         -- the core is awake: time passes
    -- what the instruction starting in this cycle does to the timer
    option_write : in  boolean;         -- OPTION: W into OPTION
    tmr0_write   : in  boolean;         -- value into TMR0
    clear_watchdog : in boolean;        -- CLRWDT or SLEEP
    sleeping     : in  boolean;         -- SLEEP
    -- Apart, so that OPTION's path starts at the W register and not at
    -- the ALU, whose result only TMR0's own write needs.
    w            : in  byte;            -- what OPTION loads
    value        : in  byte;            -- what TMR0 loads
    t0cki        : in  std_logic;       -- the T0CKI pin's level
    tmr0         : out byte;
    option       : out byte);
end entity pic12_timer0;

architecture rtl of pic12_timer0 is
  signal count     : byte;
  signal option_r  : byte;
  signal tmr0_r    : byte;
  -- TMR0 was written in the last cycle
  signal tmr0_held : boolean;
  -- TMR0 as the last cycle started
  signal tmr0_last : byte;
  signal pin_last  : std_logic;  -- T0CKI in the last cycle
  signal edge      : boolean;    -- T0CKI has the edge that counts
  signal edge_tick : boolean;    -- and it increments TMR0
  signal tmr0_now  : byte;       -- TMR0 as this cycle's instruction reads it

  -- The prescaler bits that wrap once per TMR0 increment: 1:2 for PS = 0
  -- up to 1:256 for PS = 7.
  function ratio_mask(ps : unsigned(2 downto 0)) return byte is
  begin
    return shift_left(to_unsigned(2, 8), to_integer(ps)) - 1;
  end function;
begin
  edge <= run and option_r(5) = '1' and to_x01(t0cki) /= pin_last and
          (to_x01(t0cki) = '1') = (option_r(4) = '0');
  edge_tick <= edge and (option_r(3) = '1' or
               ((count + 1) and ratio_mask(option_r(2 downto 0))) = 0);
  tmr0_now <= tmr0_r + 1 when edge_tick else tmr0_r;

  process (clk)
    variable prescaler  : byte;
    variable new_option : byte;
    variable recount    : boolean;  -- OPTION changes how TMR0 counts
    variable old_option : byte;     -- OPTION as the cycle starts
    variable held       : boolean;  -- TMR0 misses this cycle's count
  begin
    if rising_edge(clk) then
      if reset = '1' then
        tmr0_r    <= x"00";
        option_r  <= x"FF";
        count     <= x"00";
        tmr0_held <= false;
      elsif run then
        prescaler := count;
        if edge and option_r(3) = '0' then
          prescaler := count + 1;
        end if;
        old_option := option_r;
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
        if option_write then
          new_option := w;
          recount := w(5 downto 0) /= old_option(5 downto 0);
        end if;
        option_r <= new_option;
        tmr0_held <= tmr0_write;
        if recount then
          prescaler := x"00";
        end if;
        if edge_tick then
          tmr0_r <= tmr0_now;
        end if;
        if tmr0_write then
          tmr0_r <= value;
          if new_option(3) = '0' then
            prescaler := x"00";
          end if;
        elsif (recount or not held) and not sleeping and
              new_option(5) = '0'
        then
          if new_option(3) = '1' then
            tmr0_r <= tmr0_r + 1;
          else
            prescaler := prescaler + 1;
            if (prescaler and ratio_mask(new_option(2 downto 0))) = 0 then
              tmr0_r <= tmr0_r + 1;
            end if;
          end if;
        end if;
        count <= prescaler;
      end if;
      tmr0_last <= tmr0_r;
      pin_last <= to_x01(t0cki);
      if reset = '0' and restart then
        option_r  <= x"FF";
        count     <= x"00";
        tmr0_held <= false;
        tmr0_r    <= tmr0_r;
        if second_cycle then
          tmr0_r <= tmr0_last;
        end if;
      end if;
    end if;
  end process;

  tmr0 <= tmr0_now;
  option <= option_r;
end architecture rtl;
