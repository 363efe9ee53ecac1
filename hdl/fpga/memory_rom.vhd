-- program_memory as morvelin's PICROM (-stdlogic) itself, mapped to LUTs:
-- the address fetch gives is taken into a register at a rising edge, and
-- the ROM answers the word at that address. data is then what a register
-- of the word would hold, but the ROM's logic lies after the edge, not
-- between the core's next fetch address (which a write to PCL works out
-- through the ALU) and the edge. hdl/fpga/build.sh uses it without --bram.
library ieee;
use ieee.std_logic_1164.all;

architecture rom of program_memory is
  signal address : std_logic_vector(10 downto 0);
begin
  picrom : entity work.PICROM port map (Addr => address, Data => data);

  process (clk)
  begin
    if rising_edge(clk) then
      if enable = '1' then
        address <= fetch;
      end if;
    end if;
  end process;
end architecture rom;
