-- The register file: which file register an instruction names (banking
-- and INDF through FSR), what it reads, FSR and the general purpose RAM.
-- It owns FSR and the RAM. The special registers that other units hold
-- come in as they read: TMR0 (pic12_timer0), PCL and STATUS
-- (pic12_sequencer), the ports and OSCCAL (pic12_ports); their writes go
-- to those units, which see the register named in file_reg.
--
-- The RAM is a memory read on the clock edge (block RAM in an FPGA, an
-- array in the compiled core), one read and one write an edge: at the
-- edge that ends a cycle it reads the register the next instruction
-- names, from that instruction's f field (next_address, which
-- pic12_sequencer has a cycle early) and FSR as this cycle's instruction
-- leaves it, so that the value is there from the start of the cycle the
-- instruction runs in, at every clock enable rate. Where the instruction
-- ending writes the register the next one reads, the read at that edge
-- finds the old value: the value written is kept instead (the bypass).
--
-- Generics:
--   PART  the part's name, as in hdl/lib/parts.tsv: its RAM banks, where
--         its general purpose registers start, whether register 7 is a port
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity pic12_regfile is
  generic (
    PART : string := "p16c54");
  port (
    clk          : in  std_logic;
    ce           : in  std_logic;       -- '1': the cycle ends at this edge
    reset        : in  std_logic;       -- power-on: synchronous, active high
    address      : in  unsigned(4 downto 0);  -- the instruction's f field
    next_address : in  unsigned(4 downto 0);  -- the next instruction's
    file_write   : in  boolean;         -- the instruction writes result to f
    result       : in  byte;
    -- the special registers as they read
    tmr0         : in  byte;
    pcl          : in  byte;
    status       : in  byte;
    reg5         : in  byte;
    reg6         : in  byte;
    reg7         : in  byte;            -- port 7, where the part has one
    -- the register named, 0 to 31, after INDF: 0 is INDF through an FSR
    -- that points at INDF (reads 0, takes no write)
    file_reg     : out natural range 0 to 31;
    file_read    : out byte;
    fsr          : out byte;            -- as it reads
    read7        : out byte;            -- register 7 as a port reads, or 0
    -- the general purpose register named, as it reads, and the write at
    -- the end of this cycle (core_view says more)
    gpr          : out byte;
    gpr_write    : out boolean;
    gpr_index    : out gpr_number;
    gpr_value    : out byte);
end entity pic12_regfile;

architecture rtl of pic12_regfile is
  constant P          : part_facts := facts(PART);
  -- Registers 0x00 to 0x0F are the same in every bank; the general purpose
  -- ones among them start at first_ram.
  constant SHARED_RAM : natural := 16 - P.first_ram;

  -- The bank of registers 0x10 to 0x1F that an FSR value selects, for
  -- direct and indirect addressing alike: FSR<6:5>, the bits the part has.
  function bank_of(fsr_value : byte) return natural is
  begin
    return to_integer(fsr_value(6 downto 5)) mod P.ram_banks;
  end function;
  -- A general purpose register's number in the view: its place in address
  -- order, bank after bank (0 where the address names none).
  function number_of(f : natural; fsr_value : byte) return gpr_number is
  begin
    if f >= 16 then
      return SHARED_RAM + 16 * bank_of(fsr_value) + f - 16;
    elsif f >= P.first_ram then
      return f - P.first_ram;
    end if;
    return 0;
  end function;
  -- Where it lies in the memory: the bank's number, then the file address
  -- (0x00 to 0x0F in bank 0's place), wires from FSR and the instruction
  -- word to the memory with no arithmetic between.
  subtype ram_address is natural range 0 to 32 * P.ram_banks - 1;
  function address_of(f : natural; fsr_value : byte) return ram_address is
    constant field : unsigned(4 downto 0) := to_unsigned(f, 5);
  begin
    if field(4) = '1' then
      return to_integer(to_unsigned(bank_of(fsr_value), 2) & field);
    end if;
    return f;
  end function;

  type ram_array is array (ram_address) of byte;
  -- RAM is not reset; it starts at 0 at power-up (GHDL's synthesis needs
  -- the value to give the memory one).
  signal ram          : ram_array := (others => x"00");
  signal fsr_reg      : byte;
  signal fsr_next     : byte;             -- FSR as this cycle leaves it
  signal target       : natural range 0 to 31;
  signal is_ram       : boolean;
  signal write_ram    : boolean;
  signal ram_at       : ram_address;
  signal next_target  : natural range 0 to 31;
  signal next_at      : ram_address;
  -- where the next instruction reads with FSR as it is, which it stays
  -- where this one writes a register: the bypass compares with this, so
  -- that the ALU's result is not on that path
  signal kept_target  : natural range 0 to 31;
  signal kept_at      : ram_address;
  -- the register the instruction names, read at the edge before: from
  -- the memory, or the value the instruction before wrote there
  signal read_value   : byte := x"00";
  signal bypass       : boolean := false;
  signal written      : byte := x"00";
  signal ram_read     : byte;
  signal special      : byte;
begin
  -- Register 0 (INDF) addresses through FSR.
  target <= to_integer(fsr_reg(4 downto 0)) when address = 0 else
            to_integer(address);
  is_ram <= target >= P.first_ram;
  ram_at <= address_of(target, fsr_reg);
  write_ram <= file_write and is_ram and reset = '0';

  fsr_next <= x"00" when reset = '1' else
              result when file_write and target = 4 else
              fsr_reg;
  next_target <= to_integer(fsr_next(4 downto 0)) when next_address = 0 else
                 to_integer(next_address);
  next_at <= address_of(next_target, fsr_next);
  kept_target <= to_integer(fsr_reg(4 downto 0)) when next_address = 0 else
                 to_integer(next_address);
  kept_at <= address_of(kept_target, fsr_reg);

  registers : process (clk)
  begin
    if rising_edge(clk) then
      if reset = '1' or ce = '1' then
        fsr_reg <= fsr_next;
        if write_ram then
          ram(ram_at) <= result;
        end if;
        read_value <= ram(next_at);
        bypass <= write_ram and ram_at = kept_at;
        written <= result;
      end if;
    end if;
  end process;

  ram_read <= written when bypass else read_value;

  -- what the special registers read; 8 to first_ram - 1 read 0
  special <= x"00"              when target = 0 else
             tmr0               when target = 1 else
             pcl                when target = 2 else
             status             when target = 3 else
             fsr_reg or fsr_ones(P) when target = 4 else
             reg5               when target = 5 else
             reg6               when target = 6 else
             reg7               when target = 7 and P.port7_pins /= 0 else
             x"00";
  file_read <= ram_read when is_ram else special;

  file_reg <= target;
  fsr <= fsr_reg or fsr_ones(P);
  read7 <= reg7 when P.port7_pins /= 0 else x"00";
  gpr <= ram_read when is_ram else x"00";
  gpr_write <= write_ram;
  gpr_index <= number_of(target, fsr_reg);
  gpr_value <= result;
end architecture rtl;
