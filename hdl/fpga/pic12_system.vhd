-- The bundled core and its program memory as one design for an FPGA: the
-- core fetches from program_memory, either morvelin's PICROM as it is
-- (memory_rom.vhd) or its words in block RAM (memory_bram.vhd). The pins
-- are the core's own (the records of pic12_types); its view of the state
-- is left open, so synthesis keeps only what drives the pins.
--
-- Generics:
--   PART  the part's name, as for pic12_core (hdl/lib/parts.tsv lists
--         them); hdl/fpga/build.sh gives it
library ieee;
use ieee.std_logic_1164.all;
use work.pic12_types.all;

entity pic12_system is
  generic (
    PART  : string := "p16c54");
  port (
    clk   : in  std_logic;
    reset : in  std_logic;              -- synchronous, active high
    pins  : in  pin_levels;
    drive : out pin_drive);
end entity pic12_system;

architecture rtl of pic12_system is
  signal addr, fetch : std_logic_vector(10 downto 0);
  signal data : std_logic_vector(11 downto 0);
begin
  memory : entity work.program_memory
    port map (clk => clk, addr => addr, fetch => fetch, data => data);

  core : entity work.pic12_core
    generic map (PART => PART)
    port map (
      clk => clk, ce => '1', reset => reset,
      Addr => addr, Fetch => fetch, Data => data,
      pins => pins, drive => drive, view => open);
end architecture rtl;
