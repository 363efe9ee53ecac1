-- The port type of the default ROM flavour, for rom_tb.
library synth;
use synth.stdsynth.all;

package rom_ports is
  subtype vector is vlbit_1d;
  -- value as a vector (width - 1 downto 0)
  function to_vector(value, width : natural) return vector;
  -- v as its digits, leftmost first
  function image(v : vector) return string;
end package rom_ports;

package body rom_ports is
  function to_vector(value, width : natural) return vector is
    variable v : vector(width - 1 downto 0);
  begin
    for i in v'range loop
      v(i) := vlbit'val(value / 2 ** i mod 2);
    end loop;
    return v;
  end function to_vector;

  function image(v : vector) return string is
  begin
    return to_string(v);
  end function image;
end package body rom_ports;
