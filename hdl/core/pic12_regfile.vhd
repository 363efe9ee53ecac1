-- The register file: which file register an instruction names (banking
-- and INDF through FSR), what it reads, FSR and the general purpose RAM.
-- It owns FSR and the RAM. The special registers that other units hold
-- come in as they read: TMR0 (pic12_timer0), PCL and STATUS
-- (pic12_sequencer), the ports and OSCCAL (pic12_ports); their writes go
-- to those units, which see the register named in file_reg.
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
    clk        : in  std_logic;
    ce         : in  std_logic;         -- '1': the cycle ends at this edge
    reset      : in  std_logic;         -- power-on: synchronous, active high
    address    : in  unsigned(4 downto 0);  -- the instruction's f field
    file_write : in  boolean;           -- the instruction writes result to f
    result     : in  byte;
    -- the special registers as they read
    tmr0       : in  byte;
    pcl        : in  byte;
    status     : in  byte;
    reg5       : in  byte;
    reg6       : in  byte;
    reg7       : in  byte;              -- port 7, where the part has one
    -- the register named, 0 to 31, after INDF: 0 is INDF through an FSR
    -- that points at INDF (reads 0, takes no write)
    file_reg   : out natural range 0 to 31;
    file_read  : out byte;
    fsr        : out byte;              -- as it reads
    read7      : out byte;              -- register 7 as it reads
    ram        : out gpr_bytes_array);
end entity pic12_regfile;

architecture rtl of pic12_regfile is
  constant P          : part_facts := facts(PART);
  -- Registers 0x00 to 0x0F are the same in every bank; the general purpose
  -- ones among them start at first_ram.
  constant SHARED_RAM : natural := 16 - P.first_ram;
  constant RAM_BYTES  : natural := gpr_bytes(P);

  type ram_array is array (0 to RAM_BYTES - 1) of byte;

  -- RAM is not reset; it starts at 0 at power-up.
  signal ram_reg   : ram_array := (others => x"00");
  signal fsr_reg   : byte;
  signal fsr_read  : byte;
  signal target    : natural range 0 to 31;
  signal is_ram    : boolean;
  signal ram_index : natural range 0 to RAM_BYTES - 1;
  signal reg7_read : byte;
  type file_array is array (0 to 31) of byte;
  signal reads     : file_array;
  signal fsr_bank  : natural range 0 to 3;
begin
  -- Register 0 (INDF) addresses through FSR; direct addressing takes the
  -- bank from FSR as indirect addressing does.
  target <= to_integer(fsr_reg(4 downto 0)) when address = 0 else
            to_integer(address);
  fsr_bank <= to_integer(fsr_reg(6 downto 5)) mod P.ram_banks;
  fsr_read <= fsr_reg or fsr_ones(P);

  -- first_ram is 7 only where register 7 is no port.
  is_ram <= target >= P.first_ram;
  ram_index <=
    target - P.first_ram when target < 16 and target >= P.first_ram else
    SHARED_RAM + 16 * fsr_bank + target - 16 when target >= 16 else
    0;

  reg7_read <= reg7 when P.port7_pins /= 0 else
               ram_reg(0) when P.first_ram = 7 else
               x"00";

  -- What each of the 32 file addresses reads, registers 0x10-0x1F in the
  -- bank FSR selects: all of it from registers, so that the read itself is
  -- one 32-way choice by the instruction's f field (or FSR for INDF), a
  -- few levels of logic after the instruction word arrives, and not a
  -- choice by a computed RAM index.
  specials : for i in 0 to 7 generate
    reads(i) <=
      x"00"              when i = 0 else
      tmr0               when i = 1 else
      pcl                when i = 2 else
      status             when i = 3 else
      fsr_read           when i = 4 else
      reg5               when i = 5 else
      reg6               when i = 6 else
      reg7_read;
  end generate;
  common : for i in 8 to 15 generate
    gpr : if i >= P.first_ram generate
      reads(i) <= ram_reg(i - P.first_ram);
    end generate;
    none : if i < P.first_ram generate
      reads(i) <= x"00";
    end generate;
  end generate;
  banked_regs : for i in 16 to 31 generate
    reads(i) <= ram_reg(SHARED_RAM + 16 * fsr_bank + i - 16);
  end generate;
  file_read <= reads(target);

  registers : process (clk)
  begin
    if rising_edge(clk) then
      if reset = '1' then
        fsr_reg <= x"00";
      elsif ce = '1' and file_write then
        if target = 4 then
          fsr_reg <= result;
        elsif is_ram then
          -- A decoder, not an indexed write: GHDL 2.0 would infer a
          -- memory, and its Verilog netlist turns the power-up value of
          -- one into latches.
          for i in ram_reg'range loop
            if i = ram_index then
              ram_reg(i) <= result;
            end if;
          end loop;
        end if;
      end if;
    end if;
  end process;

  file_reg <= target;
  fsr <= fsr_read;
  read7 <= reg7_read;
  ram_out : for i in ram'range generate
    in_part : if i < RAM_BYTES generate
      ram(i) <= ram_reg(i);
    end generate;
    past_part : if i >= RAM_BYTES generate
      ram(i) <= x"00";
    end generate;
  end generate;
end architecture rtl;
