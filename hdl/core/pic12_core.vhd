-- A processor with the baseline 12-bit PIC instruction set (PIC16C5x,
-- PIC12C5xx), one clock per instruction cycle. It fetches from a
-- combinational program memory: Addr out, Data (the word at Addr) back in
-- the same cycle, as the PICROM entity written by morvelin answers.
--
-- Generics (hdl/trace.sh gives the values for each part):
--   PROG_WORDS    program words: 512, 1024 or 2048; the reset vector is the
--                 last word
--   PORT5_PINS    the pins of port 5 (PORTA) as a bit mask; 0 when file
--                 register 5 is OSCCAL
--   PORT6_PINS    the pins of port 6 (PORTB or GPIO)
--   PORT7_PINS    the pins of port 7 (PORTC); 0 when file register 7 is
--                 general purpose RAM
--   INPUT_PINS6   pins of port 6 that are inputs only, whatever TRIS says
--                 (GP3 and RB3)
--   PULLUP_PINS6  pins of port 6 with a weak pull-up, on while OPTION<6> is
--                 0 (port6_pullup shows which are on)
--   ONE_TRIS      TRIS 5, TRIS 6 and TRIS 7 all load the TRIS of port 6
--                 (a part with one port)
--   T0CKI_PORT    the port whose pin T0CKI is (0: a pin of its own). The
--   T0CKI_BIT     pin follows T0CS (1: an input whatever TRIS says) only
--                 when its port's TRIS is loaded, or the port is written
--                 with a value that differs from what its pins read
--   OSCCAL_RESET  the value OSCCAL starts with
--   RAM_BANKS     1, 2 or 4: the banks of registers 0x10 to 0x1F, selected
--                 by FSR<6:5>; FSR bits above the bank bits read 1
--
-- Not modelled: the watchdog timer, wake-up from SLEEP (SLEEP stops the
-- core until reset), and T0CKI (TMR0 counts only with T0CS = 0).
--
-- The trace_* outputs show the state that the trace testbench prints; a
-- design that leaves them open loses nothing in synthesis.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity pic12_core is
  generic (
    PROG_WORDS   : positive := 512;
    PORT5_PINS   : natural  := 16#0F#;
    PORT6_PINS   : natural  := 16#FF#;
    PORT7_PINS   : natural  := 0;
    INPUT_PINS6  : natural  := 0;
    PULLUP_PINS6 : natural  := 0;
    ONE_TRIS     : boolean  := false;
    T0CKI_PORT   : natural  := 0;
    T0CKI_BIT    : natural  := 0;
    OSCCAL_RESET : natural  := 0;
    RAM_BANKS    : positive := 1);
  port (
    clk   : in  std_logic;
    reset : in  std_logic;              -- synchronous, active high
    Addr  : out std_logic_vector(10 downto 0);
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
    trace_ram    : out std_logic_vector(
      8 * (9 - boolean'pos(PORT7_PINS /= 0) + 16 * RAM_BANKS) - 1 downto 0));
end entity pic12_core;

architecture rtl of pic12_core is
  subtype byte is unsigned(7 downto 0);
  subtype word_address is unsigned(10 downto 0);

  -- Registers 0x00 to 0x0F are the same in every bank; the general purpose
  -- ones among them start after the last port.
  constant FIRST_RAM  : natural := 7 + boolean'pos(PORT7_PINS /= 0);
  constant SHARED_RAM : natural := 16 - FIRST_RAM;
  constant RAM_BYTES  : natural := SHARED_RAM + 16 * RAM_BANKS;
  constant PC_MASK    : word_address := to_unsigned(PROG_WORDS - 1, 11);
  -- FSR bits above the bank select bits do not exist and read 1.
  constant FSR_ONES : byte := to_unsigned(256 - 32 * RAM_BANKS, 8);
  -- Everything but TO and PD, which change only through reset, CLRWDT and
  -- SLEEP.
  constant STATUS_WRITABLE : byte := x"E7";

  type ram_array is array (0 to RAM_BYTES - 1) of byte;

  -- W, the stack and RAM are not reset; they start at 0 at power-up.
  signal pc              : word_address;
  signal stack1          : word_address := (others => '0');
  signal stack2          : word_address := (others => '0');
  signal w               : byte := x"00";
  signal status          : byte;
  signal fsr             : byte;
  signal tmr0            : byte;
  signal option          : byte;
  signal osccal          : byte;
  signal ram             : ram_array := (others => x"00");

  type port_bytes is array (5 to 7) of byte;
  signal latch           : port_bytes;
  signal tris            : port_bytes;

  signal prescaler       : byte;
  -- TMR0 was written in the last cycle
  signal tmr0_held       : boolean;
  signal busy            : boolean;
  signal asleep          : boolean;

  -- the instruction being executed and the file register it names
  signal opcode          : unsigned(11 downto 0);
  signal bank            : natural range 0 to 3;
  signal file_reg        : natural range 0 to 31;
  signal ram_index       : natural range 0 to RAM_BYTES - 1;
  signal pins            : port_bytes;
  signal t0cki           : byte;
  -- T0CKI was last updated while T0CS was 1
  signal t0cki_input     : boolean;
  signal inputs          : port_bytes;
  signal direction       : port_bytes;
  signal pin_read        : port_bytes;
  signal t0cki_port_read : byte;  -- what the pins of T0CKI's port read
  signal port_read       : port_bytes;
  signal file_read       : byte;
  signal next_pc         : word_address;

  -- A bit mask given as a number.
  function mask(value : natural) return byte is
  begin
    return to_unsigned(value, 8);
  end function;

  -- The prescaler bits that wrap once per TMR0 increment: 1:2 for PS = 0
  -- up to 1:256 for PS = 7.
  function ratio_mask(ps : unsigned(2 downto 0)) return byte is
  begin
    return shift_left(to_unsigned(2, 8), to_integer(ps)) - 1;
  end function;

  -- What TRIS holds after loading value: all of it, or all ones where
  -- there is no port. Reset loads a one for each pin.
  function tris_value(value, present : byte) return byte is
  begin
    if present = 0 then
      return x"FF";
    end if;
    return value;
  end function;

  -- The pins of port p as a mask.
  function pins_of(p : natural) return byte is
  begin
    if p = 5 then
      return mask(PORT5_PINS);
    elsif p = 6 then
      return mask(PORT6_PINS);
    end if;
    return mask(PORT7_PINS);
  end function;
begin
  opcode <= to_01(unsigned(Data));
  next_pc <= (pc + 1) and PC_MASK;

  -- Direct addressing takes the bank from FSR as indirect addressing does;
  -- register 0 (INDF) addresses through FSR.
  decode : process (opcode, fsr)
    variable address : unsigned(6 downto 0);
  begin
    if opcode(4 downto 0) = 0 then
      address := fsr(6 downto 0);
    else
      address := fsr(6 downto 5) & opcode(4 downto 0);
    end if;
    bank <= to_integer(address(6 downto 5)) mod RAM_BANKS;
    file_reg <= to_integer(address(4 downto 0));
  end process;

  ram_index <=
    file_reg - FIRST_RAM when file_reg < 16 and file_reg >= FIRST_RAM else
    SHARED_RAM + 16 * bank + file_reg - 16 when file_reg >= 16 else
    0;

  pins(5) <= to_01(unsigned(port5_in));
  pins(6) <= to_01(unsigned(port6_in));
  pins(7) <= to_01(unsigned(port7_in));

  -- Input-only pins, and T0CKI as TRIS f left it, are inputs whatever TRIS
  -- says.
  t0cki <= shift_left(x"01", T0CKI_BIT) when t0cki_input else x"00";
  inputs(5) <= t0cki when T0CKI_PORT = 5 else x"00";
  inputs(6) <= mask(INPUT_PINS6) or t0cki when T0CKI_PORT = 6 else
               mask(INPUT_PINS6);
  inputs(7) <= t0cki when T0CKI_PORT = 7 else x"00";

  -- Output pins read their latch, input pins their level.
  levels : for p in 5 to 7 generate
    direction(p) <= tris(p) or inputs(p);
    pin_read(p) <= ((latch(p) and not direction(p)) or
                    (pins(p) and direction(p))) and pins_of(p);
  end generate;
  t0cki_port_read <= pin_read(5) when T0CKI_PORT = 5 else
                     pin_read(6) when T0CKI_PORT = 6 else
                     pin_read(7);
  port_read(5) <= pin_read(5) when PORT5_PINS /= 0 else osccal;
  port_read(6) <= pin_read(6);
  port_read(7) <= pin_read(7) when PORT7_PINS /= 0 else ram(0);

  -- (Conditional assignments and if chains rather than case statements:
  -- GHDL 2.0's Verilog netlist loses the others branch of a case.)
  file_read <=
    x"00"               when file_reg = 0 else  -- INDF through FSR at INDF
    tmr0                when file_reg = 1 else
    next_pc(7 downto 0) when file_reg = 2 else
    status              when file_reg = 3 else
    fsr or FSR_ONES     when file_reg = 4 else
    port_read(5)        when file_reg = 5 else
    port_read(6)        when file_reg = 6 else
    port_read(7)        when file_reg = 7 else
    ram(ram_index);

  execute : process (clk)
    variable f              : byte;     -- the file register's value
    variable result         : byte;
    variable to_file        : boolean;  -- result goes to the file register
    variable to_w           : boolean;  -- result goes to W
    variable carry          : std_logic;
    variable half_carry     : std_logic;
    variable set_c          : boolean;
    variable set_dc         : boolean;
    variable set_z          : boolean;
    variable skip           : boolean;
    variable two_cycles     : boolean;
    variable clear_watchdog : boolean;  -- CLRWDT or SLEEP
    variable jump_to        : word_address;
    variable new_status     : byte;
    variable new_option     : byte;
    variable count          : byte;     -- the prescaler
    variable restart        : boolean;  -- OPTION changes how TMR0 counts
    variable tmr0_write     : boolean;
    variable falls_asleep   : boolean;  -- SLEEP: TMR0 stops in its cycle
    variable written        : byte;     -- the value written to TMR0
    variable sum            : unsigned(8 downto 0);
    variable low_sum        : unsigned(4 downto 0);
    variable bit_index      : natural range 0 to 7;
    variable page           : unsigned(1 downto 0);
    variable port_number    : natural range 5 to 7;
    variable op_group       : natural range 0 to 63;  -- opcode bits 11 to 6
    variable low_bits       : natural range 0 to 31;  -- opcode bits 4 to 0
  begin
    if rising_edge(clk) then
      if reset = '1' then
        pc        <= PC_MASK;
        status    <= x"18";
        fsr       <= x"00";
        tmr0      <= x"00";
        option    <= x"FF";
        osccal    <= mask(OSCCAL_RESET);
        latch     <= (others => x"00");
        tris      <= (tris_value(pins_of(5), pins_of(5)),
                      tris_value(pins_of(6), pins_of(6)),
                      tris_value(pins_of(7), pins_of(7)));
        t0cki_input <= true;
        prescaler <= x"00";
        tmr0_held <= false;
        busy      <= false;
        asleep    <= false;
      elsif not asleep then
        new_option := option;
        count := prescaler;
        restart := false;
        falls_asleep := false;
        tmr0_write := false;
        written    := x"00";
        if busy then
          busy <= false;
        else
          -- one cycle of the instruction at PC
          f          := file_read;
          result     := f;
          to_file    := false;
          to_w       := false;
          set_c      := false;
          set_dc     := false;
          set_z      := false;
          skip       := false;
          two_cycles := false;
          clear_watchdog := false;
          carry      := status(0);
          half_carry := status(1);
          new_status := status;
          page       := status(6 downto 5);
          jump_to    := next_pc;
          bit_index  := to_integer(opcode(7 downto 5));

          -- The instruction groups by opcode bits 11 to 6, in order: each
          -- bound is the last value of its group.
          op_group := to_integer(opcode(11 downto 6));
          low_bits := to_integer(opcode(4 downto 0));
          if op_group = 16#00# then
            -- NOP and the codes no instruction uses do nothing
            if opcode(5) = '1' then             -- MOVWF
              result := w;
              to_file := true;
            elsif low_bits = 2 then             -- OPTION
              new_option := w;
              restart := w(5) /= option(5) or
                         w(3 downto 0) /= option(3 downto 0);
            elsif low_bits = 3 then             -- SLEEP
              new_status(4 downto 3) := "10";
              clear_watchdog := true;
              falls_asleep := true;
              asleep <= true;
            elsif low_bits = 4 then             -- CLRWDT
              new_status(4 downto 3) := "11";
              clear_watchdog := true;
            elsif low_bits >= 5 and low_bits <= 7 then  -- TRIS f
              port_number := to_integer(opcode(2 downto 0));
              if ONE_TRIS then
                port_number := 6;
              end if;
              tris(port_number) <=
                tris_value(w, pins_of(port_number));
              if port_number = T0CKI_PORT then
                t0cki_input <= option(5) = '1';
              end if;
            end if;
          elsif op_group = 16#01# then            -- CLRW, CLRF
            result := x"00";
            to_file := opcode(5) = '1';
            to_w := opcode(5) = '0';
            set_z := true;
          elsif op_group = 16#02# then            -- SUBWF: f + not W + 1
            sum := ('0' & f) + ('0' & not w) + 1;
            low_sum := ('0' & f(3 downto 0)) + ('0' & not w(3 downto 0)) + 1;
            result := sum(7 downto 0);
            carry := sum(8);
            half_carry := low_sum(4);
            set_c := true;
            set_dc := true;
            set_z := true;
          elsif op_group = 16#03# then            -- DECF
            result := f - 1;
            set_z := true;
          elsif op_group = 16#04# then            -- IORWF
            result := f or w;
            set_z := true;
          elsif op_group = 16#05# then            -- ANDWF
            result := f and w;
            set_z := true;
          elsif op_group = 16#06# then            -- XORWF
            result := f xor w;
            set_z := true;
          elsif op_group = 16#07# then            -- ADDWF
            sum := ('0' & f) + ('0' & w);
            low_sum := ('0' & f(3 downto 0)) + ('0' & w(3 downto 0));
            result := sum(7 downto 0);
            carry := sum(8);
            half_carry := low_sum(4);
            set_c := true;
            set_dc := true;
            set_z := true;
          elsif op_group = 16#08# then            -- MOVF
            set_z := true;
          elsif op_group = 16#09# then            -- COMF
            result := not f;
            set_z := true;
          elsif op_group = 16#0A# then            -- INCF
            result := f + 1;
            set_z := true;
          elsif op_group = 16#0B# then            -- DECFSZ
            result := f - 1;
            skip := result = 0;
          elsif op_group = 16#0C# then            -- RRF
            result := status(0) & f(7 downto 1);
            carry := f(0);
            set_c := true;
          elsif op_group = 16#0D# then            -- RLF
            result := f(6 downto 0) & status(0);
            carry := f(7);
            set_c := true;
          elsif op_group = 16#0E# then            -- SWAPF
            result := f(3 downto 0) & f(7 downto 4);
          elsif op_group = 16#0F# then            -- INCFSZ
            result := f + 1;
            skip := result = 0;
          elsif op_group <= 16#13# then           -- BCF
            result(bit_index) := '0';
            to_file := true;
          elsif op_group <= 16#17# then           -- BSF
            result(bit_index) := '1';
            to_file := true;
          elsif op_group <= 16#1B# then           -- BTFSC
            skip := f(bit_index) = '0';
          elsif op_group <= 16#1F# then           -- BTFSS
            skip := f(bit_index) = '1';
          elsif op_group <= 16#23# then           -- RETLW
            w <= opcode(7 downto 0);
            jump_to := stack1;
            stack1 <= stack2;
            two_cycles := true;
          elsif op_group <= 16#27# then           -- CALL
            stack1 <= next_pc;
            stack2 <= stack1;
            jump_to := page & '0' & opcode(7 downto 0);
            two_cycles := true;
          elsif op_group <= 16#2F# then           -- GOTO
            jump_to := page & opcode(8 downto 0);
            two_cycles := true;
          elsif op_group <= 16#33# then           -- MOVLW
            w <= opcode(7 downto 0);
          elsif op_group <= 16#37# then           -- IORLW
            result := w or opcode(7 downto 0);
            to_w := true;
            set_z := true;
          elsif op_group <= 16#3B# then           -- ANDLW
            result := w and opcode(7 downto 0);
            to_w := true;
            set_z := true;
          else                                    -- XORLW
            result := w xor opcode(7 downto 0);
            to_w := true;
            set_z := true;
          end if;

          -- Byte-oriented instructions: d (bit 5) chooses the destination.
          if opcode(11 downto 10) = "00" and opcode(11 downto 6) /= "000000"
            and opcode(11 downto 6) /= "000001"
          then
            to_file := opcode(5) = '1';
            to_w := opcode(5) = '0';
          end if;

          if skip then
            jump_to := (pc + 2) and PC_MASK;
            two_cycles := true;
          end if;

          if to_w then
            w <= result;
          end if;

          -- Register 0 here is INDF through an FSR pointing at INDF: nothing
          -- is written.
          if to_file then
            if file_reg = 1 then
              tmr0_write := true;
              written := result;
            elsif file_reg = 2 then               -- PCL
              jump_to := page & '0' & result;
              two_cycles := true;
            elsif file_reg = 3 then
              new_status := (result and STATUS_WRITABLE) or
                            (new_status and not STATUS_WRITABLE);
            elsif file_reg = 4 then
              fsr <= result;
            elsif file_reg = 5 then
              if PORT5_PINS /= 0 then
                latch(5) <= result;
              else
                osccal <= result;
              end if;
            elsif file_reg = 6 then
              latch(6) <= result;
            elsif file_reg = 7 then
              if PORT7_PINS /= 0 then
                latch(7) <= result;
              else
                ram(0) <= result;
              end if;
            elsif file_reg >= 8 then
              -- A decoder, not an indexed write: GHDL 2.0 would infer a
              -- memory, and its Verilog netlist turns the power-up value
              -- of one into latches.
              for i in ram'range loop
                if i = ram_index then
                  ram(i) <= result;
                end if;
              end loop;
            end if;
          end if;

          if T0CKI_PORT /= 0 and to_file and file_reg = T0CKI_PORT and
             ((result xor t0cki_port_read) and pins_of(T0CKI_PORT)) /= 0
          then
            t0cki_input <= option(5) = '1';
          end if;

          -- The flags an instruction sets win over its own write to STATUS.
          if set_c then
            new_status(0) := carry;
          end if;
          if set_dc then
            new_status(1) := half_carry;
          end if;
          if set_z then
            new_status(2) := '0';
            if result = 0 then
              new_status(2) := '1';
            end if;
          end if;
          status <= new_status;
          -- The prescaler, when the watchdog has it, starts again.
          if clear_watchdog and option(3) = '1' then
            count := x"00";
          end if;

          pc <= jump_to and PC_MASK;
          busy <= two_cycles;
        end if;

        -- TMR0 counts instruction cycles, by the OPTION in force at the end
        -- of the cycle, through the prescaler when PSA is 0. A write to
        -- TMR0 sets it, clears the prescaler if TMR0 has it, and TMR0 then
        -- misses the next cycle's count too. A write to OPTION that changes
        -- T0CS, PSA or PS starts the count again from that cycle: it clears
        -- the prescaler and ends that miss. The cycle of SLEEP is not
        -- counted.
        option <= new_option;
        tmr0_held <= tmr0_write;
        if restart then
          count := x"00";
        end if;
        if tmr0_write then
          tmr0 <= written;
          if new_option(3) = '0' then
            count := x"00";
          end if;
        elsif (restart or not tmr0_held) and not falls_asleep and
              new_option(5) = '0'
        then
          if new_option(3) = '1' then
            tmr0 <= tmr0 + 1;
          else
            count := count + 1;
            if (count and ratio_mask(new_option(2 downto 0))) = 0 then
              tmr0 <= tmr0 + 1;
            end if;
          end if;
        end if;
        prescaler <= count;
      end if;
    end if;
  end process;

  Addr <= std_logic_vector(pc);

  port5_out  <= std_logic_vector(latch(5));
  port6_out  <= std_logic_vector(latch(6));
  port7_out  <= std_logic_vector(latch(7));
  port5_tris <= std_logic_vector(direction(5));
  port6_tris <= std_logic_vector(direction(6));
  port7_tris <= std_logic_vector(direction(7));
  port6_pullup <= std_logic_vector(mask(PULLUP_PINS6)) when option(6) = '0'
                  else x"00";

  trace_busy   <= '1' when busy else '0';
  trace_asleep <= '1' when asleep else '0';
  trace_w      <= std_logic_vector(w);
  trace_tmr0   <= std_logic_vector(tmr0);
  trace_status <= std_logic_vector(status);
  trace_fsr    <= std_logic_vector(fsr or FSR_ONES);
  trace_option <= std_logic_vector(option);
  trace_r5     <= std_logic_vector(port_read(5));
  trace_r6     <= std_logic_vector(port_read(6));
  trace_r7     <= std_logic_vector(port_read(7));
  trace_tris5  <= std_logic_vector(tris(5));
  trace_tris6  <= std_logic_vector(tris(6));
  trace_tris7  <= std_logic_vector(tris(7));
  ram_out : for i in 0 to RAM_BYTES - 1 generate
    trace_ram(8 * i + 7 downto 8 * i) <= std_logic_vector(ram(i));
  end generate;
end architecture rtl;
