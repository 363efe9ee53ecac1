-- program_memory as morvelin's PICROM (-stdlogic) itself, mapped to LUTs,
-- read at the core's next fetch address into a register on the rising
-- edge. The ROM's logic then lies between two clock edges of its own, and
-- the core's decode starts from a register. hdl/fpga/build.sh uses it
-- without --bram.
library ieee;
use ieee.std_logic_1164.all;

architecture rom of program_memory is
  signal word : std_logic_vector(11 downto 0);
begin
  picrom : entity work.PICROM port map (Addr => fetch, Data => word);

  process (clk)
  begin
    if rising_edge(clk) then
      if enable = '1' then
        data <= word;
      end if;
    end if;
  end process;
end architecture rom;
