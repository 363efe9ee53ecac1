-- The Viewlogic flavour of the PICROM entity (vlbit_1d ports, package
-- synth.stdsynth) behind the std_logic_vector ports that pic12_core uses.
-- Analyse the ROM into the same library as this file.
library ieee;
use ieee.std_logic_1164.all;
library synth;
use synth.stdsynth.all;

entity picrom_vlbit is
  port (
    Addr : in  std_logic_vector(10 downto 0);
    Data : out std_logic_vector(11 downto 0));
end entity picrom_vlbit;

architecture wrap of picrom_vlbit is
  component PICROM is
    port (
      Addr : in  vlbit_1d(10 downto 0);
      Data : out vlbit_1d(11 downto 0));
  end component;

  signal vl_addr : vlbit_1d(10 downto 0);
  signal vl_data : vlbit_1d(11 downto 0);
begin
  to_vlbit : for i in Addr'range generate
    vl_addr(i) <= '1' when Addr(i) = '1' else '0';
  end generate;

  rom : PICROM port map (Addr => vl_addr, Data => vl_data);

  to_std : for i in Data'range generate
    Data(i) <= '1' when vl_data(i) = '1' else '0';
  end generate;
end architecture wrap;
