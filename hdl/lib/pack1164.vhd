-- The conversion that the -stdlogic ROM flavour applies to its address.
library ieee;
use ieee.std_logic_1164.all;

package pack1164 is
  -- The unsigned value of v, its leftmost element the most significant
  -- bit; '1' and 'H' count as one, every other value as zero.
  function v1d2int(v : std_logic_vector) return integer;
end package pack1164;

package body pack1164 is
  function v1d2int(v : std_logic_vector) return integer is
    variable value : integer := 0;
  begin
    for i in v'range loop
      value := value * 2;
      if v(i) = '1' or v(i) = 'H' then
        value := value + 1;
      end if;
    end loop;
    return value;
  end function v1d2int;
end package body pack1164;
