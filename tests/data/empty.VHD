
--
-- VHDL
--
-- Entity:	ROM
library synth;
use synth.stdsynth.ALL;

entity PICROM is
  port (
	 Addr    : in   vlbit_1d(10 downto 0);
	 Data    : out  vlbit_1d(11 downto 0));
end PICROM;


architecture first of PICROM is
begin
	Data <= 
			  "000000000000";
end first;