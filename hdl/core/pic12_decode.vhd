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
  signal kind     : result_kind;
  signal results  : result_table;
  signal value    : byte;
  signal add_sum, sub_sum : unsigned(8 downto 0);  -- f + W, f + not W + 1
  signal add_low, sub_low : unsigned(4 downto 0);  -- the same on bits 3-0
  signal bit_mask : byte;                          -- the bit b names
  signal lit      : byte;
begin
  lit <= opcode(7 downto 0);
  add_sum <= ('0' & f) + ('0' & w);
  sub_sum <= ('0' & f) + ('0' & not w) + 1;
  add_low <= ('0' & f(3 downto 0)) + ('0' & w(3 downto 0));
  sub_low <= ('0' & f(3 downto 0)) + ('0' & not w(3 downto 0)) + 1;
  bit_mask <= shift_left(to_unsigned(1, 8), to_integer(opcode(7 downto 5)));

  results <= (
    R_F => f, R_W => w, R_ZERO => x"00", R_SUB => sub_sum(7 downto 0),
    R_DEC => f - 1, R_IOR => f or w, R_AND => f and w, R_XOR => f xor w,
    R_ADD => add_sum(7 downto 0), R_COM => not f, R_INC => f + 1,
    R_RRF => carry_in & f(7 downto 1), R_RLF => f(6 downto 0) & carry_in,
    R_SWAP => f(3 downto 0) & f(7 downto 4), R_BCF => f and not bit_mask,
    R_BSF => f or bit_mask, R_LIT => lit, R_IORL => w or lit,
    R_ANDL => w and lit, R_XORL => w xor lit);
  value <= results(kind);
  result <= value;
  zero <= '1' when value = 0 else '0';

  -- (if chains rather than case statements: GHDL 2.0's Verilog netlist
  -- loses the others branch of a case.)
  process (opcode, f, carry_in, add_sum, sub_sum, add_low, sub_low)
    variable file_dest  : boolean;
    variable w_dest     : boolean;
    variable bit_index  : natural range 0 to 7;
    variable op_group   : natural range 0 to 63;  -- opcode bits 11 to 6
    variable low_bits   : natural range 0 to 31;  -- opcode bits 4 to 0
  begin
    kind <= R_F;
    file_dest := false;
    w_dest := false;
    set_c <= false;
    set_dc <= false;
    set_z <= false;
    carry <= carry_in;
    half_carry <= '0';
    skip <= false;
    op_option <= false;
    op_sleep <= false;
    op_clrwdt <= false;
    op_tris <= false;
    op_retlw <= false;
    op_call <= false;
    op_goto <= false;
    bit_index := to_integer(opcode(7 downto 5));

    op_group := to_integer(opcode(11 downto 6));
    low_bits := to_integer(opcode(4 downto 0));
    -- The instruction groups by opcode bits 11 to 6, in order: each bound
    -- is the last value of its group.
    if op_group = 16#00# then
      if opcode(5) = '1' then             -- MOVWF
        kind <= R_W;
        file_dest := true;
      elsif low_bits = 2 then             -- OPTION
        op_option <= true;
      elsif low_bits = 3 then             -- SLEEP
        op_sleep <= true;
      elsif low_bits = 4 then             -- CLRWDT
        op_clrwdt <= true;
      elsif low_bits >= 5 and low_bits <= 7 then  -- TRIS f
        op_tris <= true;
      end if;
    elsif op_group = 16#01# then
      if opcode(5) = '1' or low_bits = 0 then  -- CLRF, CLRW
        kind <= R_ZERO;
        file_dest := opcode(5) = '1';
        w_dest := opcode(5) = '0';
        set_z <= true;
      end if;
    elsif op_group = 16#02# then            -- SUBWF: f + not W + 1
      kind <= R_SUB;
      carry <= sub_sum(8);
      half_carry <= sub_low(4);
      set_c <= true;
      set_dc <= true;
      set_z <= true;
    elsif op_group = 16#03# then            -- DECF
      kind <= R_DEC;
      set_z <= true;
    elsif op_group = 16#04# then            -- IORWF
      kind <= R_IOR;
      set_z <= true;
    elsif op_group = 16#05# then            -- ANDWF
      kind <= R_AND;
      set_z <= true;
    elsif op_group = 16#06# then            -- XORWF
      kind <= R_XOR;
      set_z <= true;
    elsif op_group = 16#07# then            -- ADDWF
      kind <= R_ADD;
      carry <= add_sum(8);
      half_carry <= add_low(4);
      set_c <= true;
      set_dc <= true;
      set_z <= true;
    elsif op_group = 16#08# then            -- MOVF
      set_z <= true;
    elsif op_group = 16#09# then            -- COMF
      kind <= R_COM;
      set_z <= true;
    elsif op_group = 16#0A# then            -- INCF
      kind <= R_INC;
      set_z <= true;
    elsif op_group = 16#0B# then            -- DECFSZ: skips when f - 1 = 0
      kind <= R_DEC;
      skip <= f = 1;
    elsif op_group = 16#0C# then            -- RRF
      kind <= R_RRF;
      carry <= f(0);
      set_c <= true;
    elsif op_group = 16#0D# then            -- RLF
      kind <= R_RLF;
      carry <= f(7);
      set_c <= true;
    elsif op_group = 16#0E# then            -- SWAPF
      kind <= R_SWAP;
    elsif op_group = 16#0F# then            -- INCFSZ: skips when f + 1 = 0
      kind <= R_INC;
      skip <= f = 16#FF#;
    elsif op_group <= 16#13# then           -- BCF
      kind <= R_BCF;
      file_dest := true;
    elsif op_group <= 16#17# then           -- BSF
      kind <= R_BSF;
      file_dest := true;
    elsif op_group <= 16#1B# then           -- BTFSC
      skip <= f(bit_index) = '0';
    elsif op_group <= 16#1F# then           -- BTFSS
      skip <= f(bit_index) = '1';
    elsif op_group <= 16#23# then           -- RETLW
      kind <= R_LIT;
      w_dest := true;
      op_retlw <= true;
    elsif op_group <= 16#27# then           -- CALL
      op_call <= true;
    elsif op_group <= 16#2F# then           -- GOTO
      op_goto <= true;
    elsif op_group <= 16#33# then           -- MOVLW
      kind <= R_LIT;
      w_dest := true;
    elsif op_group <= 16#37# then           -- IORLW
      kind <= R_IORL;
      w_dest := true;
      set_z <= true;
    elsif op_group <= 16#3B# then           -- ANDLW
      kind <= R_ANDL;
      w_dest := true;
      set_z <= true;
    else                                    -- XORLW
      kind <= R_XORL;
      w_dest := true;
      set_z <= true;
    end if;

    -- Byte-oriented instructions after CLRW/CLRF: d (bit 5) chooses the
    -- destination.
    if opcode(11 downto 10) = "00" and op_group > 16#01# then
      file_dest := opcode(5) = '1';
      w_dest := opcode(5) = '0';
    end if;

    to_file <= file_dest;
    to_w <= w_dest;
  end process;
end architecture rtl;
