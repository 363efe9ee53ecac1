-- The instruction rate: ce is '1' at the board clock edges that end an
-- instruction cycle, STEP of every MODULUS edges. A sum grows by STEP at
-- each edge and gives up MODULUS when it passes it, so that instruction
-- cycle k starts at the first edge at or after k * MODULUS / STEP board
-- clocks from the end of reset: the average rate is exact and each cycle
-- starts less than one board clock after its ideal time. STEP = MODULUS
-- gives one instruction cycle per board clock.
--
-- Generics:
--   STEP, MODULUS  the instruction cycles per board clock as a fraction
--                  (Fosc / 4 over the board clock, in lowest terms:
--                  hdl/fpga/build.sh gives them), STEP <= MODULUS
library ieee;
use ieee.std_logic_1164.all;

entity clock_enable is
  generic (
    STEP    : positive := 1;
    MODULUS : positive := 1);
  port (
    clk   : in  std_logic;
    reset : in  std_logic;              -- synchronous: the first cycle starts
    ce    : out std_logic);
end entity clock_enable;

architecture rtl of clock_enable is
begin
  every_clock : if STEP = MODULUS generate
    ce <= '1';
  end generate;

  fraction : if STEP < MODULUS generate
    signal sum : natural range 0 to MODULUS - 1 := 0;
    signal due : boolean;               -- this edge ends a cycle
  begin
    due <= sum >= MODULUS - STEP;

    process (clk)
    begin
      if rising_edge(clk) then
        if reset = '1' then
          sum <= 0;
        elsif due then
          sum <= sum + STEP - MODULUS;
        else
          sum <= sum + STEP;
        end if;
      end if;
    end process;

    ce <= '1' when due else '0';
  end generate;
end architecture rtl;
