-- Reset and sleep control: the reset the other units take, SLEEP, and
-- the STATUS bits that tell why the core runs, TO (STATUS<4>) and PD
-- (STATUS<3>). Reset sets both; CLRWDT sets both; SLEEP sets TO, clears
-- PD and stops the core until reset (there is no wake-up and no watchdog
-- yet).
--
-- No generics.
library ieee;
use ieee.std_logic_1164.all;

entity pic12_control is
  port (
    clk        : in  std_logic;
    reset      : in  std_logic;         -- synchronous, active high
    -- the instruction starting in this cycle
    sleep      : in  boolean;           -- SLEEP
    clrwdt     : in  boolean;           -- CLRWDT
    core_reset : out std_logic;         -- to every unit
    asleep     : out boolean;           -- no instruction starts
    status_to  : out std_logic;
    status_pd  : out std_logic);
end entity pic12_control;

architecture rtl of pic12_control is
  signal sleeping : boolean;
  signal to_flag  : std_logic;
  signal pd_flag  : std_logic;
begin
  process (clk)
  begin
    if rising_edge(clk) then
      if reset = '1' then
        sleeping <= false;
        to_flag <= '1';
        pd_flag <= '1';
      elsif not sleeping then
        if sleep then
          sleeping <= true;
          to_flag <= '1';
          pd_flag <= '0';
        elsif clrwdt then
          to_flag <= '1';
          pd_flag <= '1';
        end if;
      end if;
    end if;
  end process;

  core_reset <= reset;
  asleep <= sleeping;
  status_to <= to_flag;
  status_pd <= pd_flag;
end architecture rtl;
