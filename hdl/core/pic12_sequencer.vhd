-- The program's course: the program counter, the two-level stack, W and
-- STATUS, and the fetch addresses. It owns those registers and the busy
-- flag of a two-cycle instruction; it decides in which cycle an
-- instruction starts, and tells the other units what the instruction
-- starting does outside W, the PC and STATUS (the do_* and file_write
-- strobes, true only in that cycle).
--
-- It reads the decode's outputs (pic12_decode), the register the
-- instruction names after INDF (pic12_regfile: file_reg), and from
-- pic12_control whether an instruction may start (awake), a reset other
-- than power-on at the end of the cycle (restart), a wake-up on pin
-- change in this cycle (waking), and TO and PD.
--
-- Addr is this cycle's fetch, answered on Data in the same cycle, as
-- morvelin's PICROM answers. Fetch gives the address of the next cycle's
-- fetch a cycle early, as a real PIC fetches the next instruction while it
-- executes this one: a memory that reads Fetch on the rising edge (block
-- RAM) then gives Data for Addr in the cycle after, just as the
-- combinational one does. Fetch comes from registers (the PC, reset,
-- busy, sleep, the watchdog's count), SLEEP's decode and MCLR and the
-- wake-up pins, which all lead to the reset vector: in the cycle an
-- instruction that jumps or skips executes it is the PC plus one, a fetch
-- whose word the second cycle of that instruction ignores; in that second
-- cycle the PC already holds the target, and Fetch is the PC.
--
-- Generics:
--   PART  the part's name, as in hdl/lib/parts.tsv: its program size,
--         whose last word is the reset vector
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity pic12_sequencer is
  generic (
    PART : string := "p16c54");
  port (
    clk        : in  std_logic;
    ce         : in  std_logic;         -- '1': the cycle ends at this edge
    reset      : in  std_logic;         -- power-on: synchronous, active high
    restart    : in  boolean;
    awake      : in  boolean;
    waking     : in  boolean;
    status_to  : in  std_logic;
    status_pd  : in  std_logic;
    Addr       : out std_logic_vector(10 downto 0);
    Fetch      : out std_logic_vector(10 downto 0);  -- Addr of the next cycle
    Data       : in  std_logic_vector(11 downto 0);
    opcode     : out unsigned(11 downto 0);  -- the word Data gives
    -- what pic12_decode makes of it
    result     : in  byte;
    to_file    : in  boolean;
    to_w       : in  boolean;
    set_c      : in  boolean;
    set_dc     : in  boolean;
    set_z      : in  boolean;
    carry      : in  std_logic;
    half_carry : in  std_logic;
    zero       : in  std_logic;
    skip       : in  boolean;
    op_option  : in  boolean;
    op_sleep   : in  boolean;
    op_clrwdt  : in  boolean;
    op_tris    : in  boolean;
    op_retlw   : in  boolean;
    op_call    : in  boolean;
    op_goto    : in  boolean;
    file_reg   : in  natural range 0 to 31;
    pcl        : out byte;              -- PCL as it reads
    w          : out byte;
    status     : out byte;              -- STATUS as it reads
    busy       : out boolean;           -- the second cycle of two
    -- what the instruction starting in this cycle does elsewhere
    file_write : out boolean;           -- result to file_reg
    do_sleep   : out boolean;
    do_clrwdt  : out boolean;
    do_option  : out boolean;
    do_tris    : out boolean);
end entity pic12_sequencer;

architecture rtl of pic12_sequencer is
  constant P       : part_facts := facts(PART);
  constant PC_MASK : word_address := to_unsigned(P.prog_words - 1, 11);
  -- Everything but TO and PD, which pic12_control holds.
  constant STATUS_WRITABLE : byte := x"E7";

  -- W and the stack are not reset; they start at 0 at power-up.
  signal pc          : word_address;
  signal stack1      : word_address := (others => '0');
  signal stack2      : word_address := (others => '0');
  signal w_reg       : byte := x"00";
  signal flags       : byte;  -- STATUS but TO and PD
  signal busy_reg    : boolean;
  signal fetch_pc    : word_address;
  signal next_pc     : word_address;
  signal word        : unsigned(11 downto 0);
  -- the flags as the instruction starting finds them: a wake-up on pin
  -- change sets GPWUF and clears the page bits
  signal start_flags : byte;
  signal execute     : boolean;  -- an instruction starts in this cycle
begin
  word <= to_01(unsigned(Data));
  fetch_pc <= PC_MASK when waking else pc;
  next_pc <= (fetch_pc + 1) and PC_MASK;
  execute <= not busy_reg and awake;
  start_flags <= "100" & flags(4 downto 0) when waking else flags;

  process (clk)
    variable jump_to    : word_address;
    variable two_cycles : boolean;
    variable new_flags  : byte;
    variable page       : unsigned(1 downto 0);
  begin
    if rising_edge(clk) then
      if reset = '1' then
        pc     <= PC_MASK;
        flags  <= x"18";
        busy_reg <= false;
      elsif ce = '1' then
        if busy_reg then
          busy_reg <= false;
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
            jump_to := page & '0' & word(7 downto 0);
            two_cycles := true;
          elsif op_goto then
            jump_to := page & word(8 downto 0);
            two_cycles := true;
          elsif skip then
            jump_to := (fetch_pc + 2) and PC_MASK;
            two_cycles := true;
          end if;
          if to_w then
            w_reg <= result;
          end if;
          if to_file and file_reg = 2 then       -- PCL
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
          busy_reg <= two_cycles;
        end if;
        -- A reset other than power-on ends what runs; the carry, digit
        -- carry and zero flags keep their values, the page bits and GPWUF
        -- are cleared.
        if restart then
          pc <= PC_MASK;
          busy_reg <= false;
          flags(7 downto 5) <= "000";
        end if;
      end if;
    end if;
  end process;

  opcode <= word;
  pcl <= next_pc(7 downto 0);
  w <= w_reg;
  status <= start_flags(7 downto 5) & status_to & status_pd &
            start_flags(2 downto 0);
  busy <= busy_reg;
  file_write <= execute and to_file;
  do_sleep <= execute and op_sleep;
  do_clrwdt <= execute and op_clrwdt;
  do_option <= execute and op_option;
  do_tris <= execute and op_tris;

  Addr <= std_logic_vector(fetch_pc);
  -- Every way out of sleep and reset is a reset to the reset vector, which
  -- Fetch gives in the cycle of SLEEP, while the core sleeps or MCLR holds
  -- it, and in the cycle a watchdog timeout ends.
  Fetch <= std_logic_vector(PC_MASK) when reset = '1' or restart or
                                          (execute and op_sleep) or
                                          not awake else
           std_logic_vector(pc) when busy_reg else
           std_logic_vector(next_pc);
end architecture rtl;
