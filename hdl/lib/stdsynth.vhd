-- The two-valued bit type and bit vector of the default ROM flavour, and the
-- conversion of such a vector to the number it holds.
package stdsynth is
  type vlbit is ('0', '1');
  type vlbit_1d is array (natural range <>) of vlbit;

  -- The unsigned value of v, its leftmost element the most significant bit.
  function v1d2int(v : vlbit_1d) return integer;
end package stdsynth;

package body stdsynth is
  function v1d2int(v : vlbit_1d) return integer is
    variable value : integer := 0;
  begin
    for i in v'range loop
      value := value * 2;
      if v(i) = '1' then
        value := value + 1;
      end if;
    end loop;
    return value;
  end function v1d2int;
end package body stdsynth;
