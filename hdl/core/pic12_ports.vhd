-- The ports: registers 5, 6 and 7 with their output latches and TRIS,
-- the weak pull-ups of port 6, the T0CKI pin's direction, and OSCCAL,
-- which is register 5 on the parts without port 5. This unit owns the
-- latches, TRIS, OSCCAL and that direction, drives the pins and tells the
-- timer the T0CKI pin's level, wherever the pin is. It reads what the
-- instruction starting writes (the strobes of pic12_sequencer, the
-- register pic12_regfile says it names, W and the ALU's result), OPTION
-- (pic12_timer0) and the resets and wake-up of pic12_control.
--
-- An output pin reads its latch, an input pin its level. Input-only pins
-- (GP3, RB3), and the T0CKI pin as T0CS last left it, are inputs whatever
-- TRIS says. On the 10F20x, OSCCAL<0> (FOSC4) set makes GP2 an output of
-- the instruction clock, above T0CKI and TRIS; the core has no phase of
-- the cycle to put out, and GP2 drives and reads 1. The T0CKI pin follows
-- T0CS (1: an input) only when its port's TRIS is loaded, or the port is
-- written with a value that differs from what its pins read.
--
-- Generics:
--   PART  the part's name, as in hdl/lib/parts.tsv: its ports and pins,
--         which pins are inputs only or have pull-ups, where T0CKI is,
--         whether one TRIS serves every TRIS f, OSCCAL's reset value
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity pic12_ports is
  generic (
    PART : string := "p16c54");
  port (
    clk        : in  std_logic;
    ce         : in  std_logic;         -- '1': the cycle ends at this edge
    reset      : in  std_logic;         -- power-on: synchronous, active high
    -- a reset other than power-on at the end of this cycle: TRIS as reset
    -- leaves it; the latches and OSCCAL keep their values
    restart    : in  boolean;
    -- a pin change wakes the core in this cycle: the instruction starting
    -- reads the pins with TRIS as reset leaves it, which it then holds
    waking     : in  boolean;
    -- what the instruction starting in this cycle writes
    file_write : in  boolean;           -- result to file_reg
    file_reg   : in  natural range 0 to 31;
    result     : in  byte;
    do_tris    : in  boolean;           -- TRIS f: W into the TRIS of f
    tris_f     : in  unsigned(2 downto 0);  -- that f: 5 to 7
    w          : in  byte;
    option     : in  byte;              -- T0CS and the pull-ups' enable
    pins       : in  pin_levels;
    -- registers 5 to 7 as an instruction reads them
    reg5       : out byte;
    reg6       : out byte;
    reg7       : out byte;
    tris       : out port_bytes;        -- the TRIS registers
    drive      : out pin_drive;
    t0cki      : out std_logic);        -- the T0CKI pin's level
end entity pic12_ports;

architecture rtl of pic12_ports is
  constant P : part_facts := facts(PART);

  signal latch           : port_bytes;
  signal tris_reg        : port_bytes;
  signal osccal          : byte;
  -- T0CKI was last updated while T0CS was 1
  signal t0cki_input     : boolean;
  signal levels          : port_bytes;
  signal t0cki_mask      : byte;
  signal inputs          : port_bytes;
  signal direction       : port_bytes;
  signal read_direction  : port_bytes;  -- as the instruction reads the pins
  signal pin_read        : port_bytes;
  signal t0cki_port_read : byte;  -- what the pins of T0CKI's port read
  signal clock_out       : byte;  -- GP2 as FOSC4 makes it
  signal latch6          : byte;  -- port 6's latch, or the clock on GP2

  -- What TRIS holds after loading a value: all of it, or all ones where
  -- there is no port.
  function tris_value(loaded, present : byte) return byte is
  begin
    if present = 0 then
      return x"FF";
    end if;
    return loaded;
  end function;
begin
  each_port : for number in port_bytes'range generate
    levels(number) <= to_01(pins.ports(number));
  end generate;

  t0cki_mask <= shift_left(x"01", P.t0cki_bit) when t0cki_input else x"00";
  -- T0CKI is a pin of its own, or on port 6 (GP2) or 7 (RC5).
  inputs(5) <= x"00";
  inputs(6) <= mask(P.input_pins6) or t0cki_mask when P.t0cki_port = 6 else
               mask(P.input_pins6);
  inputs(7) <= t0cki_mask when P.t0cki_port = 7 else x"00";
  t0cki <= pins.ports(6)(P.t0cki_bit) when P.t0cki_port = 6 else
           pins.ports(7)(P.t0cki_bit) when P.t0cki_port = 7 else
           pins.t0cki;

  clock_out <= x"04" when P.fosc4 and osccal(0) = '1' else x"00";
  direction(5) <= tris_reg(5) or inputs(5);
  direction(6) <= (tris_reg(6) or inputs(6)) and not clock_out;
  direction(7) <= tris_reg(7) or inputs(7);
  latch6 <= latch(6) or clock_out;
  -- The pins keep what they drive in the cycle of a wake-up: only the
  -- read sees reset's TRIS, which keeps the pins out of the wake-up.
  read_direction <= (others => x"FF") when waking else direction;
  pin_read(5) <= ((latch(5) and not read_direction(5)) or
                  (levels(5) and read_direction(5))) and pins_of(P, 5);
  pin_read(6) <= ((latch6 and not read_direction(6)) or
                  (levels(6) and read_direction(6))) and pins_of(P, 6);
  pin_read(7) <= ((latch(7) and not read_direction(7)) or
                  (levels(7) and read_direction(7))) and pins_of(P, 7);
  t0cki_port_read <= pin_read(6) when P.t0cki_port = 6 else pin_read(7);

  registers : process (clk)
    variable number : natural range 5 to 7;
  begin
    if rising_edge(clk) then
      if reset = '1' then
        osccal      <= mask(P.osccal_reset);
        latch       <= (others => x"00");
        tris_reg    <= tris_reset(P);
        t0cki_input <= true;
      elsif ce = '1' then
        if waking then
          tris_reg <= tris_reset(P);
          t0cki_input <= true;
        end if;
        if do_tris then
          if P.one_tris then
            number := 6;
          else
            number := to_integer(tris_f);
          end if;
          tris_reg(number) <= tris_value(w, pins_of(P, number));
          if number = P.t0cki_port then
            t0cki_input <= option(5) = '1';
          end if;
        end if;
        if file_write then
          if file_reg = 5 then
            if P.port5_pins /= 0 then
              latch(5) <= result;
            else
              osccal <= result;
            end if;
          elsif file_reg = 6 then
            latch(6) <= result;
          elsif file_reg = 7 and P.port7_pins /= 0 then
            latch(7) <= result;
          end if;
          if P.t0cki_port /= 0 and file_reg = P.t0cki_port and
             ((result xor t0cki_port_read) and pins_of(P, P.t0cki_port)) /= 0
          then
            t0cki_input <= option(5) = '1';
          end if;
        end if;
        if restart then
          tris_reg <= tris_reset(P);
          t0cki_input <= true;
        end if;
      end if;
    end if;
  end process;

  reg5 <= pin_read(5) when P.port5_pins /= 0 else osccal;
  reg6 <= pin_read(6);
  reg7 <= pin_read(7);
  tris <= tris_reg;

  drive.latch <= (latch(5), latch6, latch(7));
  drive.tris <= direction;
  drive.pullup6 <= mask(P.pullup_pins6) when option(6) = '0' else x"00";
end architecture rtl;
