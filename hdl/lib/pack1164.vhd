-- The conversion that the -stdlogic ROM flavour applies to its address.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

package pack1164 is
  -- The unsigned value of v, its leftmost element the most significant
  -- bit; '1' and 'H' count as one, every other value as zero.
  function v1d2int(v : std_logic_vector) return integer;
end package pack1164;

package body pack1164 is
  -- Bit by bit into an unsigned rather than by doubling an integer: GHDL's
  -- synthesis then gives each of the ROM's thousands of calls a few gates
  -- instead of an 11-step arithmetic chain of 32 bits, half the Verilog.
  function v1d2int(v : std_logic_vector) return integer is
    alias bits : std_logic_vector(v'length - 1 downto 0) is v;
    variable value : unsigned(v'length - 1 downto 0);
  begin
    for i in bits'range loop
      if bits(i) = '1' or bits(i) = 'H' then
        value(i) := '1';
      else
        value(i) := '0';
      end if;
    end loop;
    return to_integer(value);
  end function v1d2int;
end package body pack1164;
