-- The bundled core and its program ROM as one design for an FPGA: the
-- core fetches from program_memory, either morvelin's PICROM as it is
-- (memory_rom.vhd) or its words in block RAM (memory_bram.vhd), and
-- each port's inputs, output latches and TRIS, and the pull-ups of port 6,
-- are pins of their own.
-- The core's trace outputs are left open, so synthesis keeps only what
-- drives the ports.
--
-- Generics:
--   PART  the part's name, as for pic12_core (hdl/lib/parts.tsv lists
--         them); hdl/fpga/build.sh gives it
library ieee;
use ieee.std_logic_1164.all;

entity pic12_system is
  generic (
    PART         : string   := "p16c54");
  port (
    clk        : in  std_logic;
    reset      : in  std_logic;         -- synchronous, active high
    port5_in   : in  std_logic_vector(7 downto 0);
    port6_in   : in  std_logic_vector(7 downto 0);
    port7_in   : in  std_logic_vector(7 downto 0);
    port5_out  : out std_logic_vector(7 downto 0);
    port6_out  : out std_logic_vector(7 downto 0);
    port7_out  : out std_logic_vector(7 downto 0);
    port5_tris : out std_logic_vector(7 downto 0);  -- '1': input pin
    port6_tris : out std_logic_vector(7 downto 0);
    port7_tris : out std_logic_vector(7 downto 0);
    port6_pullup : out std_logic_vector(7 downto 0));  -- '1': pulled up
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
      clk => clk, reset => reset, Addr => addr, Fetch => fetch, Data => data,
      port5_in => port5_in, port6_in => port6_in, port7_in => port7_in,
      port5_out => port5_out, port6_out => port6_out, port7_out => port7_out,
      port5_tris => port5_tris, port6_tris => port6_tris,
      port7_tris => port7_tris, port6_pullup => port6_pullup,
      trace_busy => open, trace_asleep => open, trace_w => open,
      trace_tmr0 => open, trace_status => open, trace_fsr => open,
      trace_option => open, trace_r5 => open, trace_r6 => open,
      trace_r7 => open, trace_tris5 => open, trace_tris6 => open,
      trace_tris7 => open, trace_ram => open);
end architecture rtl;
