-- The ports: registers 5, 6 and 7 with their output latches and TRIS,
-- the weak pull-ups of port 6, the T0CKI pin's direction, and OSCCAL,
-- which is register 5 on the parts without port 5.
--
-- An output pin reads its latch, an input pin its level. Input-only pins
-- (GP3, RB3), and the T0CKI pin as T0CS last left it, are inputs whatever
-- TRIS says. On the 10F20x, OSCCAL<0> (FOSC4) set makes GP2 an output of
-- the instruction clock, above T0CKI and TRIS; the core has no phase of
-- the cycle to put out, and GP2 drives and reads 1. The T0CKI pin follows T0CS (1: an input) only when its
-- port's TRIS is loaded, or the port is written with a value that differs
-- from what its pins read.
--
-- Generics:
--   PART  the part's name, as in hdl/lib/parts.tsv: its ports and pins,
--         which pins are inputs only or have pull-ups, where T0CKI is,
--         whether one TRIS serves every TRIS f, OSCCAL's reset value
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_parts.all;

entity pic12_ports is
  generic (
    PART : string := "p16c54");
  port (
    clk        : in  std_logic;
    reset      : in  std_logic;         -- synchronous, active high
    -- what the instruction starting in this cycle writes
    file_reg   : in  natural range 0 to 31;  -- the register it names
    write      : in  boolean;           -- it writes value there
    value      : in  byte;
    tris_write : in  boolean;           -- TRIS f: W into the TRIS of f
    tris_port  : in  natural range 5 to 7;
    w          : in  byte;
    option     : in  byte;              -- T0CS and the pull-ups' enable
    -- registers 5 to 7 as an instruction reads them
    reg5       : out byte;
    reg6       : out byte;
    reg7       : out byte;
    tris5      : out byte;              -- the TRIS registers
    tris6      : out byte;
    tris7      : out byte;

    port5_in   : in  std_logic_vector(7 downto 0);
    port6_in   : in  std_logic_vector(7 downto 0);
    port7_in   : in  std_logic_vector(7 downto 0);
    port5_out  : out std_logic_vector(7 downto 0);
    port6_out  : out std_logic_vector(7 downto 0);
    port7_out  : out std_logic_vector(7 downto 0);
    port5_tris : out std_logic_vector(7 downto 0);  -- '1': input pin
    port6_tris : out std_logic_vector(7 downto 0);
    port7_tris : out std_logic_vector(7 downto 0);
    port6_pullup : out std_logic_vector(7 downto 0));  -- '1': pulled up
end entity pic12_ports;

architecture rtl of pic12_ports is
  constant P : part_facts := facts(PART);

  type port_bytes is array (5 to 7) of byte;
  signal latch           : port_bytes;
  signal tris            : port_bytes;
  signal osccal          : byte;
  -- T0CKI was last updated while T0CS was 1
  signal t0cki_input     : boolean;
  signal pins            : port_bytes;
  signal t0cki           : byte;
  signal inputs          : port_bytes;
  signal direction       : port_bytes;
  signal pin_read        : port_bytes;
  signal t0cki_port_read : byte;  -- what the pins of T0CKI's port read
  signal clock_out       : byte;  -- GP2 as FOSC4 makes it
  signal latch6          : byte;  -- port 6's latch, or the clock on GP2

  -- What TRIS holds after loading a value: all of it, or all ones where
  -- there is no port. Reset loads a one for each pin.
  function tris_value(loaded, present : byte) return byte is
  begin
    if present = 0 then
      return x"FF";
    end if;
    return loaded;
  end function;
begin
  pins(5) <= to_01(unsigned(port5_in));
  pins(6) <= to_01(unsigned(port6_in));
  pins(7) <= to_01(unsigned(port7_in));

  t0cki <= shift_left(x"01", P.t0cki_bit) when t0cki_input else x"00";
  -- T0CKI is a pin of its own, or on port 6 (GP2) or 7 (RC5).
  inputs(5) <= x"00";
  inputs(6) <= mask(P.input_pins6) or t0cki when P.t0cki_port = 6 else
               mask(P.input_pins6);
  inputs(7) <= t0cki when P.t0cki_port = 7 else x"00";

  clock_out <= x"04" when P.fosc4 and osccal(0) = '1' else x"00";
  direction(5) <= tris(5) or inputs(5);
  direction(6) <= (tris(6) or inputs(6)) and not clock_out;
  direction(7) <= tris(7) or inputs(7);
  latch6 <= latch(6) or clock_out;
  pin_read(5) <= ((latch(5) and not direction(5)) or
                  (pins(5) and direction(5))) and pins_of(P, 5);
  pin_read(6) <= ((latch6 and not direction(6)) or
                  (pins(6) and direction(6))) and pins_of(P, 6);
  pin_read(7) <= ((latch(7) and not direction(7)) or
                  (pins(7) and direction(7))) and pins_of(P, 7);
  t0cki_port_read <= pin_read(6) when P.t0cki_port = 6 else pin_read(7);

  registers : process (clk)
    variable number : natural range 5 to 7;
  begin
    if rising_edge(clk) then
      if reset = '1' then
        osccal <= mask(P.osccal_reset);
        latch  <= (others => x"00");
        tris   <= (tris_value(pins_of(P, 5), pins_of(P, 5)),
                   tris_value(pins_of(P, 6), pins_of(P, 6)),
                   tris_value(pins_of(P, 7), pins_of(P, 7)));
        t0cki_input <= true;
      else
        if tris_write then
          number := tris_port;
          if P.one_tris then
            number := 6;
          end if;
          tris(number) <= tris_value(w, pins_of(P, number));
          if number = P.t0cki_port then
            t0cki_input <= option(5) = '1';
          end if;
        end if;
        if write then
          if file_reg = 5 then
            if P.port5_pins /= 0 then
              latch(5) <= value;
            else
              osccal <= value;
            end if;
          elsif file_reg = 6 then
            latch(6) <= value;
          elsif file_reg = 7 and P.port7_pins /= 0 then
            latch(7) <= value;
          end if;
          if P.t0cki_port /= 0 and file_reg = P.t0cki_port and
             ((value xor t0cki_port_read) and pins_of(P, P.t0cki_port)) /= 0
          then
            t0cki_input <= option(5) = '1';
          end if;
        end if;
      end if;
    end if;
  end process;

  reg5 <= pin_read(5) when P.port5_pins /= 0 else osccal;
  reg6 <= pin_read(6);
  reg7 <= pin_read(7);
  tris5 <= tris(5);
  tris6 <= tris(6);
  tris7 <= tris(7);

  port5_out  <= std_logic_vector(latch(5));
  port6_out  <= std_logic_vector(latch6);
  port7_out  <= std_logic_vector(latch(7));
  port5_tris <= std_logic_vector(direction(5));
  port6_tris <= std_logic_vector(direction(6));
  port7_tris <= std_logic_vector(direction(7));
  port6_pullup <= std_logic_vector(mask(P.pullup_pins6))
                  when option(6) = '0' else x"00";
end architecture rtl;
