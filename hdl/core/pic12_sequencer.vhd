-- The program's course: the program counter, the two-level stack, W and
-- STATUS, the instruction register and the fetch addresses. It owns those
-- registers, the word at the reset vector and the busy flag of a
-- two-cycle instruction; it decides in which cycle an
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
-- The program memory is read a cycle ahead, as a real PIC fetches the next
-- instruction while it executes this one, and one word further: Data, in
-- a cycle, is the word at Addr, the address that Fetch gave in the cycle
-- before (a memory read at Fetch on the clock edge, block RAM, gives it;
-- so does the combinational PICROM at Addr). That word is the next
-- instruction's, unless this one jumps: its f field names the register
-- pic12_regfile reads at the end of this cycle for it (next_file), and
-- it becomes the instruction register (opcode) at that edge. Fetch is
-- the address of the instruction after the next: the PC plus two, the
-- target of a GOTO, CALL, RETLW or write to PCL (whose second cycle then
-- has the target's word), the PC plus one in that second cycle. A taken
-- skip needs nothing: its target is the PC plus two.
--
-- Every reset and wake-up leads to the reset vector, and the word there
-- is kept (rv_word): the next instruction is it, and the one after at 0,
-- after a SLEEP, while the core sleeps or MCLR holds it, and in the cycle
-- a watchdog timeout ends, so that the instruction at the reset vector
-- starts with its word and the register it names in the cycle of a wake-up
-- or of MCLR's release, which no earlier cycle can know. The power-on
-- reset reads the word at the reset vector, then the word at 0: it lasts
-- at least two clock edges.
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
    Addr       : out std_logic_vector(10 downto 0);  -- what Data answers
    Fetch      : out std_logic_vector(10 downto 0);  -- Addr of the next cycle
    Data       : in  std_logic_vector(11 downto 0);
    pc_now     : out word_address;      -- the instruction of this cycle:
    opcode     : out unsigned(11 downto 0);  -- its address and word
    next_file  : out unsigned(4 downto 0);   -- the next one's f field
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

  -- W and the stack are not reset; they start at 0 at power-up. So do the
  -- words and Addr, which the power-on reset loads: nothing reads an
  -- undefined value before its edges.
  signal pc          : word_address;
  signal stack1      : word_address := (others => '0');
  signal stack2      : word_address := (others => '0');
  signal w_reg       : byte := x"00";
  signal flags       : byte;  -- STATUS but TO and PD
  signal busy_reg    : boolean;
  signal fetch_pc    : word_address;
  signal next_pc     : word_address;
  signal word        : unsigned(11 downto 0) := (others => '0');
  signal rv_word     : unsigned(11 downto 0) := (others => '0');
  signal next_word   : unsigned(11 downto 0);
  signal data_word   : unsigned(11 downto 0);
  signal addr_reg    : word_address := (others => '0');
  signal fetch_next  : word_address;
  -- the power-on reset's edges so far: at the first Fetch gives the reset
  -- vector, whose word Data has at the second
  signal boot        : natural range 0 to 2 := 0;
  -- the next instruction is at the reset vector, by a reset or wake-up
  signal to_vector   : boolean;
  -- the flags as the instruction starting finds them: a wake-up on pin
  -- change sets GPWUF and clears the page bits
  signal start_flags : byte;
  signal execute     : boolean;  -- an instruction starts in this cycle
  signal page        : unsigned(1 downto 0);
  signal pcl_write   : boolean;
  signal jumps       : boolean;  -- GOTO, CALL, RETLW or a write to PCL
  signal two_cycles  : boolean;
  signal jump_to     : word_address;
begin
  data_word <= to_01(unsigned(Data));
  fetch_pc <= PC_MASK when waking else pc;
  next_pc <= (fetch_pc + 1) and PC_MASK;
  execute <= not busy_reg and awake;
  start_flags <= "100" & flags(4 downto 0) when waking else flags;

  -- Where this instruction goes on (the PC plus one where it does not
  -- jump); a skip instruction whose result goes to PCL jumps there and
  -- skips nothing.
  page <= start_flags(6 downto 5);
  pcl_write <= to_file and file_reg = 2;
  jumps <= op_retlw or op_call or op_goto or pcl_write;
  two_cycles <= jumps or skip;
  jump_to <= (page & '0' & result) and PC_MASK when pcl_write else
             stack1 when op_retlw else
             (page & '0' & word(7 downto 0)) and PC_MASK when op_call else
             (page & word(8 downto 0)) and PC_MASK when op_goto else
             (fetch_pc + 2) and PC_MASK when skip else
             next_pc;

  to_vector <= reset = '1' or restart or (execute and op_sleep) or not awake;
  next_word <= data_word when reset = '1' and boot = 1 else
               rv_word when to_vector else
               data_word;
  fetch_next <= PC_MASK when reset = '1' and boot = 0 else
                (others => '0') when to_vector else  -- after the reset vector
                (pc + 1) and PC_MASK when busy_reg else
                jump_to when execute and jumps else
                (next_pc + 1) and PC_MASK;

  words : process (clk)
  begin
    if rising_edge(clk) then
      if reset = '1' or ce = '1' then
        word <= next_word;
        addr_reg <= fetch_next;
      end if;
      if reset = '1' and boot < 2 then
        boot <= boot + 1;
        if boot = 1 then
          rv_word <= data_word;
        end if;
      end if;
    end if;
  end process;

  process (clk)
    variable new_flags  : byte;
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
          new_flags := start_flags;
          if op_retlw then
            stack1 <= stack2;
          elsif op_call then
            stack1 <= next_pc;
            stack2 <= stack1;
          end if;
          if to_w then
            w_reg <= result;
          end if;
          if to_file and file_reg = 3 then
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
          pc <= jump_to;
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

  pc_now <= fetch_pc;
  opcode <= word;
  next_file <= next_word(4 downto 0);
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

  Addr <= std_logic_vector(addr_reg);
  Fetch <= std_logic_vector(fetch_next);
end architecture rtl;
