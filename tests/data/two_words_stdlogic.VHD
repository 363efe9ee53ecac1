
--
-- VHDL
--
-- Entity:	ROM
library ieee;
use ieee.std_logic_1164.all;
library synth;
use synth.pack1164.ALL;

entity PICROM is
  port (
	 Addr    : in   std_logic_vector(10 downto 0);
	 Data    : out  std_logic_vector(11 downto 0));
end PICROM;


architecture first of PICROM is
begin
	Data <= 
			  "000000100101" When v1d2int(Addr) = 00000 Else
			  "101000101101" When v1d2int(Addr) = 00001 Else
			  "000000000000";
end first;