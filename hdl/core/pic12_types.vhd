-- The types the units of the bundled core share, and those of its ports
-- that the system around it and the testbenches share with it: the pins
-- as the world outside drives them, the pins as the core drives them, and
-- the view of the state that a testbench prints. Each is declared here
-- once. GHDL's synthesis flattens a record port into one port per field
-- (pins_ports, drive_latch, view_w, ...) and an array into one vector,
-- its first element in the highest bits.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

package pic12_types is
  subtype byte is unsigned(7 downto 0);
  subtype word_address is unsigned(10 downto 0);

  -- One byte for each of the port registers 5, 6 and 7 (PORTA, PORTB or
  -- GPIO, PORTC); bits a port does not have are 0.
  type port_bytes is array (5 to 7) of byte;

  -- What the world outside drives: the port pins' levels, and the pins of
  -- their own that the 16C5x has (MCLR, active low, and T0CKI). The other
  -- parts have these functions on port pins and ignore these two.
  type pin_levels is record
    ports : port_bytes;
    mclr  : std_logic;
    t0cki : std_logic;
  end record;

  -- What the core drives: each port's output latches and pin directions
  -- ('1': an input, not driven), and the pins of port 6 whose weak
  -- pull-up is on.
  type pin_drive is record
    latch   : port_bytes;
    tris    : port_bytes;
    pullup6 : byte;
  end record;

  -- The most general purpose registers a part has (16C57: 72).
  constant MAX_GPR : positive := 72;
  subtype gpr_number is natural range 0 to MAX_GPR - 1;

  -- The state as a testbench prints it after each instruction, and what
  -- the instruction that may start in this cycle reads and writes of the
  -- general purpose registers, so that a testbench can keep their contents
  -- (the core keeps them in a memory that nothing else reads). A design
  -- that leaves this port open loses nothing in synthesis.
  type core_view is record
    busy   : boolean;       -- the second cycle of a two-cycle instruction
    awake  : boolean;       -- an instruction may start in this cycle
    pc     : word_address;  -- the address of the instruction that may
    opcode : unsigned(11 downto 0);  -- start in this cycle, and its word
    w      : byte;
    tmr0   : byte;
    status : byte;
    fsr    : byte;          -- as it reads, the bits it lacks 1
    option : byte;
    r5     : byte;          -- file registers 5 to 7 as an instruction
    r6     : byte;          -- reads them where they are ports or OSCCAL:
    r7     : byte;          -- a port reads its pins (r7 0 where no port)
    tris   : port_bytes;    -- the TRIS registers (FF where no port)
    -- the general purpose register that the instruction's f field names
    -- (through FSR for INDF), as it reads (0 where it names none); the
    -- registers are numbered in address order, bank after bank
    gpr       : byte;
    -- the instruction writes gpr_value into register gpr_index at the end
    -- of this cycle
    gpr_write : boolean;
    gpr_index : gpr_number;
    gpr_value : byte;
  end record;
end package pic12_types;
