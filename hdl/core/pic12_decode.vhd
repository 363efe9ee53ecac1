-- Instruction decode and ALU: what the instruction word in execution does
-- with W and the file register it names. Combinational; pic12_core acts
-- on the outputs in the cycle the instruction starts in.
--
-- No generics: every baseline part decodes the same 33 instructions; the
-- codes no instruction uses do nothing, as NOP.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_parts.all;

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
begin
  -- (if chains rather than case statements: GHDL 2.0's Verilog netlist
  -- loses the others branch of a case.)
  process (opcode, w, f, carry_in)
    variable value      : byte;
    variable file_dest  : boolean;
    variable w_dest     : boolean;
    variable sum        : unsigned(8 downto 0);
    variable low_sum    : unsigned(4 downto 0);
    variable bit_index  : natural range 0 to 7;
    variable op_group   : natural range 0 to 63;  -- opcode bits 11 to 6
    variable low_bits   : natural range 0 to 31;  -- opcode bits 4 to 0
    variable lit        : byte;
  begin
    value := f;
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
    lit := opcode(7 downto 0);

    -- The instruction groups by opcode bits 11 to 6, in order: each bound
    -- is the last value of its group.
    op_group := to_integer(opcode(11 downto 6));
    low_bits := to_integer(opcode(4 downto 0));
    if op_group = 16#00# then
      if opcode(5) = '1' then             -- MOVWF
        value := w;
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
    elsif op_group = 16#01# then            -- CLRW, CLRF
      value := x"00";
      file_dest := opcode(5) = '1';
      w_dest := opcode(5) = '0';
      set_z <= true;
    elsif op_group = 16#02# then            -- SUBWF: f + not W + 1
      sum := ('0' & f) + ('0' & not w) + 1;
      low_sum := ('0' & f(3 downto 0)) + ('0' & not w(3 downto 0)) + 1;
      value := sum(7 downto 0);
      carry <= sum(8);
      half_carry <= low_sum(4);
      set_c <= true;
      set_dc <= true;
      set_z <= true;
    elsif op_group = 16#03# then            -- DECF
      value := f - 1;
      set_z <= true;
    elsif op_group = 16#04# then            -- IORWF
      value := f or w;
      set_z <= true;
    elsif op_group = 16#05# then            -- ANDWF
      value := f and w;
      set_z <= true;
    elsif op_group = 16#06# then            -- XORWF
      value := f xor w;
      set_z <= true;
    elsif op_group = 16#07# then            -- ADDWF
      sum := ('0' & f) + ('0' & w);
      low_sum := ('0' & f(3 downto 0)) + ('0' & w(3 downto 0));
      value := sum(7 downto 0);
      carry <= sum(8);
      half_carry <= low_sum(4);
      set_c <= true;
      set_dc <= true;
      set_z <= true;
    elsif op_group = 16#08# then            -- MOVF
      set_z <= true;
    elsif op_group = 16#09# then            -- COMF
      value := not f;
      set_z <= true;
    elsif op_group = 16#0A# then            -- INCF
      value := f + 1;
      set_z <= true;
    elsif op_group = 16#0B# then            -- DECFSZ
      value := f - 1;
      skip <= value = 0;
    elsif op_group = 16#0C# then            -- RRF
      value := carry_in & f(7 downto 1);
      carry <= f(0);
      set_c <= true;
    elsif op_group = 16#0D# then            -- RLF
      value := f(6 downto 0) & carry_in;
      carry <= f(7);
      set_c <= true;
    elsif op_group = 16#0E# then            -- SWAPF
      value := f(3 downto 0) & f(7 downto 4);
    elsif op_group = 16#0F# then            -- INCFSZ
      value := f + 1;
      skip <= value = 0;
    elsif op_group <= 16#13# then           -- BCF
      value(bit_index) := '0';
      file_dest := true;
    elsif op_group <= 16#17# then           -- BSF
      value(bit_index) := '1';
      file_dest := true;
    elsif op_group <= 16#1B# then           -- BTFSC
      skip <= f(bit_index) = '0';
    elsif op_group <= 16#1F# then           -- BTFSS
      skip <= f(bit_index) = '1';
    elsif op_group <= 16#23# then           -- RETLW
      value := lit;
      w_dest := true;
      op_retlw <= true;
    elsif op_group <= 16#27# then           -- CALL
      op_call <= true;
    elsif op_group <= 16#2F# then           -- GOTO
      op_goto <= true;
    elsif op_group <= 16#33# then           -- MOVLW
      value := lit;
      w_dest := true;
    elsif op_group <= 16#37# then           -- IORLW
      value := w or lit;
      w_dest := true;
      set_z <= true;
    elsif op_group <= 16#3B# then           -- ANDLW
      value := w and lit;
      w_dest := true;
      set_z <= true;
    else                                    -- XORLW
      value := w xor lit;
      w_dest := true;
      set_z <= true;
    end if;

    -- Byte-oriented instructions after CLRW/CLRF: d (bit 5) chooses the
    -- destination.
    if opcode(11 downto 10) = "00" and op_group > 16#01# then
      file_dest := opcode(5) = '1';
      w_dest := opcode(5) = '0';
    end if;

    result <= value;
    to_file <= file_dest;
    to_w <= w_dest;
    zero <= '0';
    if value = 0 then
      zero <= '1';
    end if;
  end process;
end architecture rtl;
