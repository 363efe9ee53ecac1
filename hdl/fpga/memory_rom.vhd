-- Program memory for pic12_system: morvelin's PICROM (-stdlogic), which
-- answers Addr in the same cycle. hdl/fpga/build.sh uses it without --bram.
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
begin
  picrom : entity work.PICROM port map (Addr => addr, Data => data);
end architecture rom;
