-- Instruction decode and ALU: what the instruction word in execution does
-- with W and the file register it names. Combinational, it owns no
-- register: it reads the word (pic12_sequencer), W and the carry flag
-- (pic12_sequencer) and the file register as it reads (pic12_regfile),
-- and the other units act on its outputs in the cycle the instruction
-- starts in.
--
-- No generics: every baseline part decodes the same 33 instructions; the
-- codes no instruction uses (0x001, 0x008 to 0x01F, 0x041 to 0x05F) do
-- nothing, as NOP.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;

entity pic12_decode is
  port (
    opcode     : in  unsigned(11 downto 0);
    w          : in  byte;
    f          : in  byte;       -- the file register named, as it reads
    carry_in   : in  std_logic;  -- STATUS<0>, for RRF and RLF
    -- the value computed, and where it goes
    result     : out byte;
    to_file    : out boolean;
    to_w       : out boolean;
    -- the flags the instruction sets, and their new values
    set_c      : out boolean;
    set_dc     : out boolean;
    set_z      : out boolean;
    carry      : out std_logic;
    half_carry : out std_logic;
    zero       : out std_logic;
    -- a skip instruction whose condition holds
    skip       : out boolean;
    -- the instructions that act outside W and the file registers
    op_option  : out boolean;
    op_sleep   : out boolean;
    op_clrwdt  : out boolean;
    op_tris    : out boolean;
    op_retlw   : out boolean;
    op_call    : out boolean;
    op_goto    : out boolean);
end entity pic12_decode;

architecture rtl of pic12_decode is
  -- Every result is computed at once, and the instruction only picks one:
  -- an index into a table, which synthesis makes a balanced multiplexer a
  -- few levels deep, where an if chain choosing the value itself became a
  -- chain one level per instruction group, on the longest path of the
  -- core (file register read, ALU, write-back).
  type result_kind is (R_F, R_W, R_ZERO, R_SUB, R_DEC, R_IOR, R_AND, R_XOR,
                       R_ADD, R_COM, R_INC, R_RRF, R_RLF, R_SWAP, R_BCF,
                       R_BSF, R_LIT, R_IORL, R_ANDL, R_XORL);
  type result_table is array (result_kind) of byte;
  -- where the result goes: nowhere, to f, to W, or where d (bit 5) says
  -- (FILE_D: f, W_D: W)
  type destination is (NOWHERE, FILE_D, W_D, BY_D);
  -- the carry and digit carry an instruction sets (KEEP: none)
  type carry_kind is (KEEP, BY_SUB, BY_ADD, BIT_0, BIT_7);
  type skip_kind is (NEVER, IF_ONE, IF_ALL_ONES, IF_CLEAR, IF_SET);
  type action_kind is (NONE, A_OPTION, A_SLEEP, A_CLRWDT, A_TRIS, A_RETLW,
                       A_CALL, A_GOTO);
  -- What an instruction does, told by a table lookup rather than a chain
  -- of comparisons (each output of an if chain repeats the chain's
  -- conditions in the compiled core).
  type instruction is record
    kind   : result_kind;
    dest   : destination;
    set_z  : boolean;
    carry  : carry_kind;
    skip   : skip_kind;
    action : action_kind;
  end record;
  constant NOP : instruction := (R_F, NOWHERE, false, KEEP, NEVER, NONE);
  type instruction_table is array (natural range <>) of instruction;

  -- The same as one flag for each output, which the lookup then gives as
  -- it is: no comparison of a field after it (in the compiled core, two
  -- or three machine instructions for each).
  type decoded is record
    kind                                    : result_kind;
    to_file, to_w, by_d, set_z, set_c, set_dc : boolean;
    carry_sub, carry_add, carry_0, carry_7  : boolean;
    skip_one, skip_all_ones, skip_clear, skip_set : boolean;
    op_option, op_sleep, op_clrwdt, op_tris : boolean;
    op_retlw, op_call, op_goto              : boolean;
  end record;
  type decoded_table is array (natural range <>) of decoded;
  function decode(table : instruction_table) return decoded_table is
    variable flags : decoded_table(table'range);
  begin
    for i in table'range loop
      flags(i) := (
        kind => table(i).kind, to_file => table(i).dest = FILE_D,
        to_w => table(i).dest = W_D, by_d => table(i).dest = BY_D,
        set_z => table(i).set_z, set_c => table(i).carry /= KEEP,
        set_dc => table(i).carry = BY_SUB or table(i).carry = BY_ADD,
        carry_sub => table(i).carry = BY_SUB, carry_add => table(i).carry = BY_ADD,
        carry_0 => table(i).carry = BIT_0, carry_7 => table(i).carry = BIT_7,
        skip_one => table(i).skip = IF_ONE, skip_all_ones => table(i).skip = IF_ALL_ONES,
        skip_clear => table(i).skip = IF_CLEAR, skip_set => table(i).skip = IF_SET,
        op_option => table(i).action = A_OPTION, op_sleep => table(i).action = A_SLEEP,
        op_clrwdt => table(i).action = A_CLRWDT, op_tris => table(i).action = A_TRIS,
        op_retlw => table(i).action = A_RETLW, op_call => table(i).action = A_CALL,
        op_goto => table(i).action = A_GOTO);
    end loop;
    return flags;
  end function;

  -- The instructions by opcode bits 11 to 6, each bound the last group of
  -- its instruction; groups 0 and 1 are told apart by bits 5 to 0 below.
  function by_group return instruction_table is
    variable t : instruction_table(0 to 63);
  begin
    for g in t'range loop
      if g = 16#02# then t(g) := (R_SUB, BY_D, true, BY_SUB, NEVER, NONE);
      elsif g = 16#03# then t(g) := (R_DEC, BY_D, true, KEEP, NEVER, NONE);
      elsif g = 16#04# then t(g) := (R_IOR, BY_D, true, KEEP, NEVER, NONE);
      elsif g = 16#05# then t(g) := (R_AND, BY_D, true, KEEP, NEVER, NONE);
      elsif g = 16#06# then t(g) := (R_XOR, BY_D, true, KEEP, NEVER, NONE);
      elsif g = 16#07# then t(g) := (R_ADD, BY_D, true, BY_ADD, NEVER, NONE);
      elsif g = 16#08# then t(g) := (R_F, BY_D, true, KEEP, NEVER, NONE);     -- MOVF
      elsif g = 16#09# then t(g) := (R_COM, BY_D, true, KEEP, NEVER, NONE);
      elsif g = 16#0A# then t(g) := (R_INC, BY_D, true, KEEP, NEVER, NONE);
      elsif g = 16#0B# then t(g) := (R_DEC, BY_D, false, KEEP, IF_ONE, NONE);  -- DECFSZ
      elsif g = 16#0C# then t(g) := (R_RRF, BY_D, false, BIT_0, NEVER, NONE);
      elsif g = 16#0D# then t(g) := (R_RLF, BY_D, false, BIT_7, NEVER, NONE);
      elsif g = 16#0E# then t(g) := (R_SWAP, BY_D, false, KEEP, NEVER, NONE);
      elsif g = 16#0F# then t(g) := (R_INC, BY_D, false, KEEP, IF_ALL_ONES, NONE);  -- INCFSZ
      elsif g <= 16#13# then t(g) := (R_BCF, FILE_D, false, KEEP, NEVER, NONE);
      elsif g <= 16#17# then t(g) := (R_BSF, FILE_D, false, KEEP, NEVER, NONE);
      elsif g <= 16#1B# then t(g) := (R_F, NOWHERE, false, KEEP, IF_CLEAR, NONE);  -- BTFSC
      elsif g <= 16#1F# then t(g) := (R_F, NOWHERE, false, KEEP, IF_SET, NONE);    -- BTFSS
      elsif g <= 16#23# then t(g) := (R_LIT, W_D, false, KEEP, NEVER, A_RETLW);
      elsif g <= 16#27# then t(g) := (R_F, NOWHERE, false, KEEP, NEVER, A_CALL);
      elsif g <= 16#2F# then t(g) := (R_F, NOWHERE, false, KEEP, NEVER, A_GOTO);
      elsif g <= 16#33# then t(g) := (R_LIT, W_D, false, KEEP, NEVER, NONE);   -- MOVLW
      elsif g <= 16#37# then t(g) := (R_IORL, W_D, true, KEEP, NEVER, NONE);
      elsif g <= 16#3B# then t(g) := (R_ANDL, W_D, true, KEEP, NEVER, NONE);
      elsif g <= 16#3F# then t(g) := (R_XORL, W_D, true, KEEP, NEVER, NONE);
      else t(g) := NOP;                   -- groups 0 and 1
      end if;
    end loop;
    return t;
  end function;
  -- Groups 0 and 1 by opcode bits 6 to 0.
  function by_low_bits return instruction_table is
    variable t : instruction_table(0 to 127);
  begin
    for b in t'range loop
      if b >= 16#20# and b < 16#40# then t(b) := (R_W, FILE_D, false, KEEP, NEVER, NONE);  -- MOVWF
      elsif b >= 16#60# or b = 16#40# then t(b) := (R_ZERO, BY_D, true, KEEP, NEVER, NONE);  -- CLRF, CLRW
      elsif b = 2 then t(b) := (R_F, NOWHERE, false, KEEP, NEVER, A_OPTION);
      elsif b = 3 then t(b) := (R_F, NOWHERE, false, KEEP, NEVER, A_SLEEP);
      elsif b = 4 then t(b) := (R_F, NOWHERE, false, KEEP, NEVER, A_CLRWDT);
      elsif b >= 5 and b <= 7 then t(b) := (R_F, NOWHERE, false, KEEP, NEVER, A_TRIS);
      else t(b) := NOP;
      end if;
    end loop;
    return t;
  end function;
  constant GROUPS    : decoded_table(0 to 63) := decode(by_group);
  constant LOW_BITS  : decoded_table(0 to 127) := decode(by_low_bits);

  signal does     : decoded;
  signal results  : result_table;
  signal value    : byte;
  signal add_sum, sub_sum : unsigned(8 downto 0);  -- f + W, f + not W + 1
  signal add_low, sub_low : unsigned(4 downto 0);  -- the same on bits 3-0
  signal bit_mask : byte;                          -- the bit b names
  signal lit      : byte;
  signal tested   : std_logic;                     -- f's bit b
begin
  does <= LOW_BITS(to_integer(opcode(6 downto 0))) when opcode(11 downto 7) = 0 else
          GROUPS(to_integer(opcode(11 downto 6)));

  lit <= opcode(7 downto 0);
  add_sum <= ('0' & f) + ('0' & w);
  sub_sum <= ('0' & f) + ('0' & not w) + 1;
  add_low <= ('0' & f(3 downto 0)) + ('0' & w(3 downto 0));
  sub_low <= ('0' & f(3 downto 0)) + ('0' & not w(3 downto 0)) + 1;
  bit_mask <= shift_left(to_unsigned(1, 8), to_integer(opcode(7 downto 5)));
  tested <= shift_right(f, to_integer(opcode(7 downto 5)))(0);

  results <= (
    R_F => f, R_W => w, R_ZERO => x"00", R_SUB => sub_sum(7 downto 0),
    R_DEC => f - 1, R_IOR => f or w, R_AND => f and w, R_XOR => f xor w,
    R_ADD => add_sum(7 downto 0), R_COM => not f, R_INC => f + 1,
    R_RRF => carry_in & f(7 downto 1), R_RLF => f(6 downto 0) & carry_in,
    R_SWAP => f(3 downto 0) & f(7 downto 4), R_BCF => f and not bit_mask,
    R_BSF => f or bit_mask, R_LIT => lit, R_IORL => w or lit,
    R_ANDL => w and lit, R_XORL => w xor lit);
  value <= results(does.kind);
  result <= value;
  zero <= '1' when value = 0 else '0';

  to_file <= does.to_file or (does.by_d and opcode(5) = '1');
  to_w <= does.to_w or (does.by_d and opcode(5) = '0');
  set_z <= does.set_z;
  set_c <= does.set_c;
  set_dc <= does.set_dc;
  carry <= sub_sum(8) when does.carry_sub else
           add_sum(8) when does.carry_add else
           f(0) when does.carry_0 else
           f(7) when does.carry_7 else
           carry_in;
  half_carry <= sub_low(4) when does.carry_sub else
                add_low(4) when does.carry_add else
                '0';
  skip <= (does.skip_one and f = 1) or
          (does.skip_all_ones and f = 16#FF#) or
          (does.skip_clear and tested = '0') or
          (does.skip_set and tested = '1');
  op_option <= does.op_option;
  op_sleep <= does.op_sleep;
  op_clrwdt <= does.op_clrwdt;
  op_tris <= does.op_tris;
  op_retlw <= does.op_retlw;
  op_call <= does.op_call;
  op_goto <= does.op_goto;
end architecture rtl;
