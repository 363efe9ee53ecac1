-- A processor with the baseline 12-bit PIC instruction set (PIC10F20x,
-- PIC12C50x, PIC12F50x, PIC16C5x, PIC16F5x), one instruction cycle per
-- clock edge that ce enables. This unit only joins the others:
--   pic12_sequencer  the PC, the stack, W and STATUS, the fetch addresses,
--                    the cycle each instruction starts in
--   pic12_decode     instruction decode and the ALU
--   pic12_regfile    banking, FSR and INDF, the general purpose RAM
--   pic12_timer0     TMR0, the prescaler, OPTION
--   pic12_ports      the ports, TRIS, the pull-ups, OSCCAL, T0CKI's pin
--   pic12_control    power-on, the watchdog, SLEEP and its wake-up, MCLR,
--                    TO and PD
-- It fetches from a program memory that answers Data for Addr in the same
-- cycle, as morvelin's PICROM does, or one that reads Fetch, the next
-- cycle's Addr, on the clock edge; Addr is the address of the word after
-- the instruction in this cycle (pic12_sequencer says how). The power-on
-- reset must last at least two clock edges, with the memory reading.
--
-- Generics:
--   PART        the part's name as in hdl/lib/parts.tsv (p16c54, p12c509,
--               ...): every fact of the part comes from
--               pic12_parts.facts(PART)
--   CONFIG      the config word (word 0xFFF of the image): its WDTE bit
--               enables the watchdog, its MCLRE bit makes GP3/RB3 the
--               MCLR pin
--   WDT_CYCLES  the watchdog's period in instruction cycles without the
--   WDT_MILLI   prescaler, and thousandths of a cycle more (see
--               pic12_control)
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity pic12_core is
  generic (
    PART       : string   := "p16c54";
    CONFIG     : natural  := 0;
    WDT_CYCLES : positive := 18000;
    WDT_MILLI  : natural  := 0);
  port (
    clk   : in  std_logic;
    ce    : in  std_logic;              -- '1': the cycle ends at this edge
    reset : in  std_logic;              -- power-on: synchronous, active high
    Addr  : out std_logic_vector(10 downto 0);  -- the word Data answers
    Fetch : out std_logic_vector(10 downto 0);  -- Addr of the next cycle
    Data  : in  std_logic_vector(11 downto 0);
    pins  : in  pin_levels;
    drive : out pin_drive;
    view  : out core_view);
end entity pic12_core;

architecture rtl of pic12_core is
  -- what the units show of the state, and the wires among them
  signal state      : core_view;
  signal restart, waking : boolean;
  signal status_to, status_pd : std_logic;
  signal opcode     : unsigned(11 downto 0);
  signal result     : byte;
  signal to_file, to_w, set_c, set_dc, set_z, skip : boolean;
  signal carry, half_carry, zero : std_logic;
  signal op_option, op_sleep, op_clrwdt, op_tris : boolean;
  signal op_retlw, op_call, op_goto : boolean;
  signal file_write, do_sleep, do_clrwdt, do_option, do_tris : boolean;
  signal file_reg   : natural range 0 to 31;
  signal file_read  : byte;
  signal pcl, reg7  : byte;
  signal next_file  : unsigned(4 downto 0);
  signal t0cki      : std_logic;
begin
  sequencer : entity work.pic12_sequencer
    generic map (PART => PART)
    port map (
      clk => clk, ce => ce, reset => reset, restart => restart,
      awake => state.awake, waking => waking,
      status_to => status_to, status_pd => status_pd,
      Addr => Addr, Fetch => Fetch, Data => Data, pc_now => state.pc,
      opcode => opcode, next_file => next_file,
      result => result, to_file => to_file, to_w => to_w,
      set_c => set_c, set_dc => set_dc, set_z => set_z, carry => carry,
      half_carry => half_carry, zero => zero, skip => skip,
      op_option => op_option, op_sleep => op_sleep, op_clrwdt => op_clrwdt,
      op_tris => op_tris, op_retlw => op_retlw, op_call => op_call,
      op_goto => op_goto, file_reg => file_reg, pcl => pcl,
      w => state.w, status => state.status, busy => state.busy,
      file_write => file_write, do_sleep => do_sleep,
      do_clrwdt => do_clrwdt, do_option => do_option, do_tris => do_tris);

  decode : entity work.pic12_decode
    port map (
      opcode => opcode, w => state.w, f => file_read,
      carry_in => state.status(0),
      result => result, to_file => to_file, to_w => to_w,
      set_c => set_c, set_dc => set_dc, set_z => set_z,
      carry => carry, half_carry => half_carry, zero => zero, skip => skip,
      op_option => op_option, op_sleep => op_sleep, op_clrwdt => op_clrwdt,
      op_tris => op_tris, op_retlw => op_retlw, op_call => op_call,
      op_goto => op_goto);

  registers : entity work.pic12_regfile
    generic map (PART => PART)
    port map (
      clk => clk, ce => ce, reset => reset, address => opcode(4 downto 0),
      next_address => next_file, file_write => file_write, result => result,
      tmr0 => state.tmr0, pcl => pcl, status => state.status,
      reg5 => state.r5, reg6 => state.r6, reg7 => reg7,
      file_reg => file_reg, file_read => file_read, fsr => state.fsr,
      read7 => state.r7, gpr => state.gpr, gpr_write => state.gpr_write,
      gpr_index => state.gpr_index, gpr_value => state.gpr_value);

  timer : entity work.pic12_timer0
    port map (
      clk => clk, ce => ce, reset => reset, restart => restart,
      waking => waking, busy => state.busy, awake => state.awake,
      do_option => do_option, do_sleep => do_sleep, do_clrwdt => do_clrwdt,
      file_write => file_write, file_reg => file_reg,
      w => state.w, result => result, t0cki => t0cki,
      tmr0 => state.tmr0, option => state.option);

  ports : entity work.pic12_ports
    generic map (PART => PART)
    port map (
      clk => clk, ce => ce, reset => reset, restart => restart,
      waking => waking, file_write => file_write, file_reg => file_reg,
      result => result, do_tris => do_tris, tris_f => opcode(2 downto 0),
      w => state.w, option => state.option, pins => pins,
      reg5 => state.r5, reg6 => state.r6, reg7 => reg7,
      tris => state.tris, drive => drive, t0cki => t0cki);

  control : entity work.pic12_control
    generic map (PART => PART, CONFIG => CONFIG, WDT_CYCLES => WDT_CYCLES,
                 WDT_MILLI => WDT_MILLI)
    port map (
      clk => clk, ce => ce, reset => reset,
      do_sleep => do_sleep, do_clrwdt => do_clrwdt, do_option => do_option,
      w => state.w, option => state.option, pins => pins,
      restart => restart, awake => state.awake, waking => waking,
      status_to => status_to, status_pd => status_pd);

  state.opcode <= opcode;
  view <= state;
end architecture rtl;
