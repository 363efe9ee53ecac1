-- A processor with the baseline 12-bit PIC instruction set (PIC10F20x,
-- PIC12C50x, PIC12F50x, PIC16C5x, PIC16F5x), one clock per instruction
-- cycle. It fetches from a combinational program memory: Addr out, Data
-- (the word at Addr) back in the same cycle, as the PICROM entity written
-- by morvelin answers. Fetch gives the address of the next cycle's fetch a
-- cycle early, as a real PIC fetches the next instruction while it
-- executes this one: a memory that reads Fetch on the rising edge (block
-- RAM) then gives Data for Addr in the cycle after, just as the
-- combinational one does. Fetch comes from registers (the PC, reset, busy,
-- sleep, the watchdog's count), SLEEP's decode and MCLR and the wake-up
-- pins, which all lead to the reset vector: in the cycle an instruction
-- that jumps or skips executes it
-- is the PC plus one, a fetch whose word the second cycle of that
-- instruction ignores; in that second cycle the PC already holds the
-- target, and Fetch is the PC.
--
-- This unit holds the program counter, the two-level stack, W and STATUS,
-- and joins the others: pic12_decode (instruction decode and ALU),
-- pic12_regfile (banking, FSR/INDF, RAM), pic12_timer0 (TMR0, prescaler,
-- OPTION), pic12_ports (ports, TRIS, pull-ups, OSCCAL) and pic12_control
-- (reset and sleep, TO and PD).
--
-- Generics:
--   PART        the part's name as in hdl/lib/parts.tsv (p16c54, p12c509,
--               ...): every fact of the part comes from
--               pic12_parts.facts(PART)
--   CONFIG      the config word as the program gives it (word 0xFFF of
--               the image): its WDTE bit enables the watchdog
--   WDT_CYCLES  the watchdog's period in instruction cycles without the
--   WDT_MILLI   prescaler (18,000: 18 ms at 4 MHz), and thousandths of a
--               cycle more (see pic12_control)
--
-- The trace_* outputs show the state that the trace testbench prints; a
-- design that leaves them open loses nothing in synthesis.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_parts.all;

entity pic12_core is
  generic (
    PART       : string   := "p16c54";
    CONFIG     : natural  := 0;
    WDT_CYCLES : positive := 18000;
    WDT_MILLI  : natural  := 0);
  port (
    clk   : in  std_logic;
    reset : in  std_logic;              -- synchronous, active high
    -- MCLR on the parts with a pin of its own (16C5x), active low; the
    -- others take it from GP3/RB3 as their config word says
    mclr  : in  std_logic := '1';
    t0cki : in  std_logic := '0';       -- T0CKI on the 16C5x, its own pin
    Addr  : out std_logic_vector(10 downto 0);
    Fetch : out std_logic_vector(10 downto 0);  -- Addr of the next cycle
    Data  : in  std_logic_vector(11 downto 0);

    port5_in   : in  std_logic_vector(7 downto 0);
    port6_in   : in  std_logic_vector(7 downto 0);
    port7_in   : in  std_logic_vector(7 downto 0);
    port5_out  : out std_logic_vector(7 downto 0);
    port6_out  : out std_logic_vector(7 downto 0);
    port7_out  : out std_logic_vector(7 downto 0);
    port5_tris : out std_logic_vector(7 downto 0);  -- '1': input pin
    port6_tris : out std_logic_vector(7 downto 0);
    port7_tris : out std_logic_vector(7 downto 0);
    port6_pullup : out std_logic_vector(7 downto 0);  -- '1': pulled up

    -- '1' in the second cycle of a two-cycle instruction: no instruction
    -- starts in that cycle
    trace_busy   : out std_logic;
    -- '1' after SLEEP: no instruction starts any more
    trace_asleep : out std_logic;
    trace_w      : out std_logic_vector(7 downto 0);
    trace_tmr0   : out std_logic_vector(7 downto 0);
    trace_status : out std_logic_vector(7 downto 0);
    trace_fsr    : out std_logic_vector(7 downto 0);
    trace_option : out std_logic_vector(7 downto 0);
    trace_r5     : out std_logic_vector(7 downto 0);
    trace_r6     : out std_logic_vector(7 downto 0);
    trace_r7     : out std_logic_vector(7 downto 0);
    trace_tris5  : out std_logic_vector(7 downto 0);
    trace_tris6  : out std_logic_vector(7 downto 0);
    trace_tris7  : out std_logic_vector(7 downto 0);
    -- the general purpose registers in address order, bank after bank,
    -- the first in bits 7 downto 0
    trace_ram    : out std_logic_vector(8 * gpr_bytes(facts(PART)) - 1 downto 0));
end entity pic12_core;

architecture rtl of pic12_core is
  constant P       : part_facts := facts(PART);
  constant PC_MASK : word_address := to_unsigned(P.prog_words - 1, 11);
  -- Everything but TO and PD, which pic12_control holds.
  constant STATUS_WRITABLE : byte := x"E7";

  -- W and the stack are not reset; they start at 0 at power-up.
  signal pc         : word_address;
  signal stack1     : word_address := (others => '0');
  signal stack2     : word_address := (others => '0');
  signal w          : byte := x"00";
  signal flags      : byte;  -- STATUS but TO and PD
  signal status     : byte;
  signal busy       : boolean;
  signal next_pc    : word_address;
  signal opcode     : unsigned(11 downto 0);

  signal core_reset : std_logic;
  signal restart    : boolean;
  signal asleep     : boolean;
  -- a pin change wakes the core: the instruction at the reset vector
  -- starts in this cycle, from the state a reset leaves
  signal waking     : boolean;
  signal fetch_pc   : word_address;
  signal pins6      : byte;
  signal t0cki_pin  : std_logic;        -- the T0CKI pin, wherever it is
  signal start_flags : byte;  -- flags as the instruction starting finds them
  signal status_to, status_pd : std_logic;
  -- an instruction starts in this cycle
  signal execute    : boolean;

  signal result     : byte;
  signal to_file, to_w : boolean;
  signal set_c, set_dc, set_z : boolean;
  signal carry, half_carry, zero : std_logic;
  signal skip       : boolean;
  signal op_option, op_sleep, op_clrwdt, op_tris : boolean;
  signal op_retlw, op_call, op_goto : boolean;

  signal file_reg   : natural range 0 to 31;
  signal file_read  : byte;
  signal fsr_read   : byte;
  signal reg5, reg6, reg7, reg7_read : byte;
  signal tris5, tris6, tris7 : byte;
  signal tmr0, option : byte;
  -- what the instruction starting in this cycle does outside W, PC and
  -- STATUS
  signal file_write, do_sleep, do_clrwdt, do_option, do_tris : boolean;
  signal tmr0_write, clear_watchdog, awake : boolean;
  signal tris_port : natural range 5 to 7;
begin
  opcode <= to_01(unsigned(Data));
  fetch_pc <= PC_MASK when waking else pc;
  pins6 <= to_01(unsigned(port6_in));
  t0cki_pin <= port6_in(P.t0cki_bit) when P.t0cki_port = 6 else
               port7_in(P.t0cki_bit) when P.t0cki_port = 7 else t0cki;
  next_pc <= (fetch_pc + 1) and PC_MASK;
  execute <= not busy and (not asleep or waking);
  file_write <= execute and to_file;
  do_sleep <= execute and op_sleep;
  do_clrwdt <= execute and op_clrwdt;
  do_option <= execute and op_option;
  do_tris <= execute and op_tris;
  tmr0_write <= file_write and file_reg = 1;
  clear_watchdog <= do_sleep or do_clrwdt;
  awake <= not asleep or waking;
  -- TRIS f is 0x005 to 0x007
  tris_port <= to_integer(opcode(2 downto 0)) when opcode(2 downto 0) >= 5
               else 5;
  -- A wake-up on pin change sets GPWUF and clears the page bits.
  start_flags <= "100" & flags(4 downto 0) when waking else flags;
  status <= start_flags(7 downto 5) & status_to & status_pd &
            start_flags(2 downto 0);

  control : entity work.pic12_control
    generic map (PART => PART, CONFIG => CONFIG, WDT_CYCLES => WDT_CYCLES,
                 WDT_MILLI => WDT_MILLI)
    port map (
      clk => clk, reset => reset,
      sleep => do_sleep, clrwdt => do_clrwdt,
      option_write => do_option, w => w, option => option,
      pins6 => pins6, mclr => mclr,
      core_reset => core_reset, restart => restart, asleep => asleep,
      waking => waking,
      status_to => status_to, status_pd => status_pd);

  decode : entity work.pic12_decode
    port map (
      opcode => opcode, w => w, f => file_read, carry_in => flags(0),
      result => result, to_file => to_file, to_w => to_w,
      set_c => set_c, set_dc => set_dc, set_z => set_z,
      carry => carry, half_carry => half_carry, zero => zero, skip => skip,
      op_option => op_option, op_sleep => op_sleep, op_clrwdt => op_clrwdt,
      op_tris => op_tris, op_retlw => op_retlw, op_call => op_call,
      op_goto => op_goto);

  registers : entity work.pic12_regfile
    generic map (PART => PART)
    port map (
      clk => clk, reset => core_reset, address => opcode(4 downto 0),
      write => file_write, value => result,
      tmr0 => tmr0, pcl => next_pc(7 downto 0), status => status,
      reg5 => reg5, reg6 => reg6, reg7 => reg7,
      file_reg => file_reg, file_read => file_read, fsr_read => fsr_read,
      reg7_read => reg7_read, ram_out => trace_ram);

  timer : entity work.pic12_timer0
    port map (
      clk => clk, reset => core_reset, restart => restart, waking => waking,
      second_cycle => busy, run => awake,
      option_write => do_option, tmr0_write => tmr0_write,
      clear_watchdog => clear_watchdog, sleeping => do_sleep,
      w => w, value => result, t0cki => t0cki_pin,
      tmr0 => tmr0, option => option);

  ports : entity work.pic12_ports
    generic map (PART => PART)
    port map (
      clk => clk, reset => core_reset, restart => restart, waking => waking,
      file_reg => file_reg, write => file_write, value => result,
      tris_write => do_tris, tris_port => tris_port,
      w => w, option => option,
      reg5 => reg5, reg6 => reg6, reg7 => reg7,
      tris5 => tris5, tris6 => tris6, tris7 => tris7,
      port5_in => port5_in, port6_in => port6_in, port7_in => port7_in,
      port5_out => port5_out, port6_out => port6_out, port7_out => port7_out,
      port5_tris => port5_tris, port6_tris => port6_tris,
      port7_tris => port7_tris, port6_pullup => port6_pullup);

  sequencer : process (clk)
    variable jump_to    : word_address;
    variable two_cycles : boolean;
    variable new_flags  : byte;
    variable page       : unsigned(1 downto 0);
  begin
    if rising_edge(clk) then
      if core_reset = '1' then
        pc    <= PC_MASK;
        flags <= x"18";
        busy  <= false;
      elsif busy then
        busy <= false;
      elsif execute then
        page := start_flags(6 downto 5);
        jump_to := next_pc;
        two_cycles := false;
        new_flags := start_flags;
        if op_retlw then
          jump_to := stack1;
          stack1 <= stack2;
          two_cycles := true;
        elsif op_call then
          stack1 <= next_pc;
          stack2 <= stack1;
          jump_to := page & '0' & opcode(7 downto 0);
          two_cycles := true;
        elsif op_goto then
          jump_to := page & opcode(8 downto 0);
          two_cycles := true;
        elsif skip then
          jump_to := (fetch_pc + 2) and PC_MASK;
          two_cycles := true;
        end if;
        if to_w then
          w <= result;
        end if;
        if to_file and file_reg = 2 then         -- PCL
          jump_to := page & '0' & result;
          two_cycles := true;
        elsif to_file and file_reg = 3 then
          new_flags := (result and STATUS_WRITABLE) or
                       (flags and not STATUS_WRITABLE);
        end if;
        -- The flags an instruction sets win over its own write to STATUS.
        if set_c then
          new_flags(0) := carry;
        end if;
        if set_dc then
          new_flags(1) := half_carry;
        end if;
        if set_z then
          new_flags(2) := zero;
        end if;
        flags <= new_flags;
        pc <= jump_to and PC_MASK;
        busy <= two_cycles;
      end if;
      -- A reset other than power-on ends what runs; the carry, digit
      -- carry and zero flags keep their values, the page bits and GPWUF
      -- are cleared.
      if core_reset = '0' and restart then
        pc <= PC_MASK;
        busy <= false;
        flags(7 downto 5) <= "000";
      end if;
    end if;
  end process;

  Addr <= std_logic_vector(fetch_pc);
  -- Every way out of sleep and reset is a reset to the reset vector, which
  -- Fetch gives in the cycle of SLEEP, while the core sleeps or MCLR holds
  -- it, and in the cycle a watchdog timeout ends.
  Fetch <= std_logic_vector(PC_MASK) when core_reset = '1' or restart or
                                          do_sleep or (asleep and not waking) else
           std_logic_vector(pc) when busy else
           std_logic_vector(next_pc);

  trace_busy   <= '1' when busy else '0';
  trace_asleep <= '1' when asleep and not waking else '0';
  trace_w      <= std_logic_vector(w);
  trace_tmr0   <= std_logic_vector(tmr0);
  trace_status <= std_logic_vector(status);
  trace_fsr    <= std_logic_vector(fsr_read);
  trace_option <= std_logic_vector(option);
  trace_r5     <= std_logic_vector(reg5);
  trace_r6     <= std_logic_vector(reg6);
  trace_r7     <= std_logic_vector(reg7_read);
  trace_tris5  <= std_logic_vector(tris5);
  trace_tris6  <= std_logic_vector(tris6);
  trace_tris7  <= std_logic_vector(tris7);
end architecture rtl;
