-- The part table of the bundled core: facts(PART) gives the facts of the
-- part named, as hdl/lib/parts.tsv lists them; the table below is written
-- from that file by hdl/lib/parts.py (a test keeps the two in step). An
-- unknown name stops elaboration.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;

package pic12_parts is
  type part_facts is record
    prog_words   : positive;  -- 256 to 2048; the reset vector is the last
    port5_pins   : natural;   -- the pins of port 5 (PORTA) as a bit mask;
                              -- 0 where register 5 is OSCCAL
    port6_pins   : natural;   -- the pins of port 6 (PORTB or GPIO)
    port7_pins   : natural;   -- the pins of port 7 (PORTC), 0 for none
    input_pins6  : natural;   -- pins of port 6 that are inputs only (GP3,
                              -- RB3), whatever TRIS says
    pullup_pins6 : natural;   -- pins of port 6 with a weak pull-up, on
                              -- while OPTION<6> is 0
    one_tris     : boolean;   -- TRIS 5, 6 and 7 all load the TRIS of port 6
    t0cki_port   : natural;   -- the T0CKI pin's port, 6 or 7 (0: a pin of its
    t0cki_bit    : natural;   -- own) and its bit
    osccal_reset : natural;   -- OSCCAL's reset value (register 5 without
                              -- port 5)
    fosc4        : boolean;   -- OSCCAL<0> (FOSC4) set makes GP2 an output
                              -- of the instruction clock
    ram_banks    : positive;  -- 1, 2 or 4 banks of registers 0x10 to 0x1F,
                              -- selected by FSR<6:5>
    first_ram    : natural;   -- the first general purpose register below
                              -- 0x10 (16: none); those below it that are
                              -- no port read 0
    wdte         : natural;   -- the config word's WDTE bit, as a mask
    mclre        : natural;   -- the config word's MCLRE bit, which makes
                              -- a pin of port 6 the MCLR pin (0: MCLR is a
                              -- pin of its own)
    mclr_bit     : natural;   -- that pin's bit (GP3, RB3)
  end record;

  function facts(name : string) return part_facts;

  -- A bit mask given as a number.
  function mask(value : natural) return byte;
  -- The pins of port number (5 to 7) as a mask.
  function pins_of(p : part_facts; number : natural) return byte;
  -- The general purpose registers: those below 0x10, then 16 per bank.
  function gpr_bytes(p : part_facts) return natural;
  -- The FSR bits above the bank select bits, which do not exist and read 1.
  function fsr_ones(p : part_facts) return byte;
  -- The TRIS registers as every reset leaves them: a one for each pin, all
  -- ones where there is no port.
  function tris_reset(p : part_facts) return port_bytes;
  -- Whether the config word makes GP3/RB3 the MCLR pin.
  function mclr_on_port6(p : part_facts; config : natural) return boolean;
  -- Whether MCLR holds the part in reset at these levels: GP3/RB3 where
  -- the config word makes it MCLR, else the part's own pin where it has
  -- one.
  function mclr_holds(p : part_facts; config : natural; pins : pin_levels) return boolean;
end package pic12_parts;

package body pic12_parts is
  function facts(name : string) return part_facts is
  begin
    -- the table: written by hdl/lib/parts.py from hdl/lib/parts.tsv
    if name = "p10f200" then
      return (prog_words => 256, port5_pins => 0, port6_pins => 15,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 254, fosc4 => true, ram_banks => 1, first_ram => 16,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p10f202" then
      return (prog_words => 512, port5_pins => 0, port6_pins => 15,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 254, fosc4 => true, ram_banks => 1, first_ram => 8,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p12c508" then
      return (prog_words => 512, port5_pins => 0, port6_pins => 63,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 112, fosc4 => false, ram_banks => 1, first_ram => 7,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p12c508a" then
      return (prog_words => 512, port5_pins => 0, port6_pins => 63,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 112, fosc4 => false, ram_banks => 1, first_ram => 7,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p12c509" then
      return (prog_words => 1024, port5_pins => 0, port6_pins => 63,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 112, fosc4 => false, ram_banks => 2, first_ram => 7,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p12c509a" then
      return (prog_words => 1024, port5_pins => 0, port6_pins => 63,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 112, fosc4 => false, ram_banks => 2, first_ram => 7,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p12f508" then
      return (prog_words => 512, port5_pins => 0, port6_pins => 63,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 112, fosc4 => false, ram_banks => 1, first_ram => 7,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p12f509" then
      return (prog_words => 1024, port5_pins => 0, port6_pins => 63,
        port7_pins => 0, input_pins6 => 8, pullup_pins6 => 11,
        one_tris => true, t0cki_port => 6, t0cki_bit => 2,
        osccal_reset => 112, fosc4 => false, ram_banks => 2, first_ram => 7,
        wdte => 4, mclre => 16, mclr_bit => 3);
    elsif name = "p16c54" then
      return (prog_words => 512, port5_pins => 15, port6_pins => 255,
        port7_pins => 0, input_pins6 => 0, pullup_pins6 => 0,
        one_tris => false, t0cki_port => 0, t0cki_bit => 0, osccal_reset => 0,
        fosc4 => false, ram_banks => 1, first_ram => 7, wdte => 4, mclre => 0,
        mclr_bit => 0);
    elsif name = "p16c55" then
      return (prog_words => 512, port5_pins => 15, port6_pins => 255,
        port7_pins => 255, input_pins6 => 0, pullup_pins6 => 0,
        one_tris => false, t0cki_port => 0, t0cki_bit => 0, osccal_reset => 0,
        fosc4 => false, ram_banks => 1, first_ram => 8, wdte => 4, mclre => 0,
        mclr_bit => 0);
    elsif name = "p16c56" then
      return (prog_words => 1024, port5_pins => 15, port6_pins => 255,
        port7_pins => 0, input_pins6 => 0, pullup_pins6 => 0,
        one_tris => false, t0cki_port => 0, t0cki_bit => 0, osccal_reset => 0,
        fosc4 => false, ram_banks => 1, first_ram => 7, wdte => 4, mclre => 0,
        mclr_bit => 0);
    elsif name = "p16c57" then
      return (prog_words => 2048, port5_pins => 15, port6_pins => 255,
        port7_pins => 255, input_pins6 => 0, pullup_pins6 => 0,
        one_tris => false, t0cki_port => 0, t0cki_bit => 0, osccal_reset => 0,
        fosc4 => false, ram_banks => 4, first_ram => 8, wdte => 4, mclre => 0,
        mclr_bit => 0);
    elsif name = "p16f54" then
      return (prog_words => 512, port5_pins => 15, port6_pins => 255,
        port7_pins => 0, input_pins6 => 0, pullup_pins6 => 0,
        one_tris => false, t0cki_port => 0, t0cki_bit => 0, osccal_reset => 0,
        fosc4 => false, ram_banks => 1, first_ram => 7, wdte => 4, mclre => 0,
        mclr_bit => 0);
    elsif name = "p16f57" then
      return (prog_words => 2048, port5_pins => 15, port6_pins => 255,
        port7_pins => 255, input_pins6 => 0, pullup_pins6 => 0,
        one_tris => false, t0cki_port => 0, t0cki_bit => 0, osccal_reset => 0,
        fosc4 => false, ram_banks => 4, first_ram => 8, wdte => 4, mclre => 0,
        mclr_bit => 0);
    elsif name = "p16f505" then
      return (prog_words => 1024, port5_pins => 0, port6_pins => 63,
        port7_pins => 63, input_pins6 => 8, pullup_pins6 => 27,
        one_tris => false, t0cki_port => 7, t0cki_bit => 5,
        osccal_reset => 112, fosc4 => false, ram_banks => 4, first_ram => 8,
        wdte => 8, mclre => 32, mclr_bit => 3);
    end if;
    -- end of the table
    report "unknown part " & name severity failure;
    return facts("p16c54");
  end function;

  function mask(value : natural) return byte is
  begin
    return to_unsigned(value, 8);
  end function;

  function pins_of(p : part_facts; number : natural) return byte is
  begin
    if number = 5 then
      return mask(p.port5_pins);
    elsif number = 6 then
      return mask(p.port6_pins);
    end if;
    return mask(p.port7_pins);
  end function;

  function gpr_bytes(p : part_facts) return natural is
  begin
    return 16 - p.first_ram + 16 * p.ram_banks;
  end function;

  function fsr_ones(p : part_facts) return byte is
  begin
    return to_unsigned(256 - 32 * p.ram_banks, 8);
  end function;

  function tris_reset(p : part_facts) return port_bytes is
    variable result : port_bytes;
  begin
    for number in port_bytes'range loop
      result(number) := pins_of(p, number);
      if result(number) = 0 then
        result(number) := x"FF";
      end if;
    end loop;
    return result;
  end function;

  function mclr_on_port6(p : part_facts; config : natural) return boolean is
  begin
    return p.mclre /= 0 and (config / p.mclre) mod 2 = 1;
  end function;

  function mclr_holds(p : part_facts; config : natural; pins : pin_levels) return boolean is
    constant PORT6 : byte := to_01(pins.ports(6));
  begin
    if mclr_on_port6(p, config) then
      return PORT6(p.mclr_bit) = '0';
    end if;
    return p.mclre = 0 and to_x01(pins.mclr) = '0';
  end function;
end package body pic12_parts;
