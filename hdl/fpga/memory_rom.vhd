-- Program memory for pic12_system: morvelin's PICROM (-stdlogic) as it is,
-- mapped to LUTs, read at the core's next fetch address into a register on
-- the rising edge, so that data holds the word at addr in the cycle after,
-- as the combinational PICROM would give it at once. The ROM's logic then
-- lies between two clock edges of its own, and the core's decode starts
-- from a register. hdl/fpga/build.sh uses it without --bram.
library ieee;
use ieee.std_logic_1164.all;

entity program_memory is
  port (
    clk   : in  std_logic;
    addr  : in  std_logic_vector(10 downto 0);  -- this cycle's fetch
    fetch : in  std_logic_vector(10 downto 0);  -- the next cycle's
    data  : out std_logic_vector(11 downto 0));
end entity program_memory;

architecture rom of program_memory is
  signal word : std_logic_vector(11 downto 0);
begin
  picrom : entity work.PICROM port map (Addr => fetch, Data => word);

  process (clk)
  begin
    if rising_edge(clk) then
      data <= word;
    end if;
  end process;
end architecture rom;
