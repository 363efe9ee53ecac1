-- Runs pic12_core from reset for STEPS instructions and writes trace.csv:
-- a header, then per instruction its number, the cycle it started in, its
-- address and word, and the state after it, in lower-case hex. Cycles
-- asleep print nothing; the trace stops early when the core sleeps with
-- the watchdog off and no pin change to come. An instruction that a reset
-- ends shows the state after the reset.
--
-- The pins: a pin the stimulus drives has its level; an output pin drives
-- its latch; an input pin that nothing drives reads 1 where its weak
-- pull-up is on, and so do the pins of port 6 in PORT6_HIGH (an MCLR pin,
-- which must be high for the part to run) and MCLR where it is a pin of its
-- own; any other such pin reads 0 (a floating input is undefined on the
-- part: 0 is this testbench's rule).
--
-- STIMULUS names a file of pin changes, "cycle port bit level" a line in
-- rising cycles (hdl/sim/stimulus.py writes it), level 2 where nothing
-- drives the pin from then on: the change holds from the start of that
-- instruction cycle on, so the instruction that starts in that cycle reads
-- it, and the line of the instruction before already shows it. PIN_FILE names
-- a file to write the pins into, a line "cycle wires drives tris latches"
-- where any changes (hdl/sim/pinwave.py reads it): the level on each pin of
-- port 0 (bit 0 MCLR, bit 1 T0CKI, pins of their own), 5, 6 and 7, then the
-- pins of ports 5 to 7 the core drives, their TRIS registers and their
-- output latches, each a byte in hex.
--
-- PART, CONFIG, WDT_CYCLES and WDT_MILLI go to the core (see
-- pic12_core.vhd); WATCHDOG says whether that config word runs the
-- watchdog, which ends every sleep. The component program_rom is the ROM
-- with std_logic_vector ports: the configurations trace_stdlogic and
-- trace_viewlogic bind it. With EARLY_FETCH the ROM is read at the core's
-- Fetch address into a register on the rising edge, as block RAM reads
-- (hdl/fpga/memory_bram.vhd), and not at Addr in the same cycle. The
-- general purpose registers that the trace shows are the testbench's copy,
-- kept from the writes the core's view shows.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;
use work.pic12_types.all;
use work.pic12_parts.all;

entity trace_tb is
  generic (
    STEPS        : natural  := 100;
    PORT6_HIGH   : natural  := 0;
    STIMULUS     : string   := "";
    PIN_FILE     : string   := "";
    EARLY_FETCH  : boolean  := false;
    PART         : string   := "p16c54";
    CONFIG       : natural  := 0;
    WDT_CYCLES   : positive := 18000;
    WDT_MILLI    : natural  := 0;
    WATCHDOG     : boolean  := false);
end entity trace_tb;

architecture sim of trace_tb is
  component program_rom is
    port (
      Addr : in  std_logic_vector(10 downto 0);
      Data : out std_logic_vector(11 downto 0));
  end component;

  constant RAM_BYTES : natural := gpr_bytes(facts(PART));
  type ram_copy is array (0 to RAM_BYTES - 1) of std_logic_vector(7 downto 0);
  -- the pins of port 6 that read 1 when nothing drives them, whatever
  -- OPTION says
  constant HIGH6     : std_logic_vector(7 downto 0) :=
    std_logic_vector(to_unsigned(PORT6_HIGH, 8));

  signal clk, reset   : std_logic := '0';
  signal addr, fetch, rom_addr : std_logic_vector(10 downto 0);
  signal data, rom_data, fetched : std_logic_vector(11 downto 0);
  -- ports 5 to 7, and the pins of their own as port 0: bit 0 MCLR,
  -- bit 1 T0CKI
  type port_levels is array (0 to 7) of std_logic_vector(7 downto 0);
  -- the pins the stimulus drives, and their levels
  signal driven       : port_levels := (others => x"00");
  signal level        : port_levels := (others => x"00");
  signal pins         : pin_levels;
  signal drive        : pin_drive;
  signal view         : core_view;
  -- What the records hold, as signals of their own, since GHDL's VCD
  -- files leave records out.
  signal pins5, pins7 : std_logic_vector(7 downto 0);
  signal mclr         : std_logic;
  signal pins6        : std_logic_vector(7 downto 0);
  signal latch6, direction6, pullup6 : std_logic_vector(7 downto 0);
  signal direction5, direction7 : std_logic_vector(7 downto 0);
  -- each port's wires: what the core or the world outside puts on them
  signal wires5, wires6, wires7 : std_logic_vector(7 downto 0);
  signal tris5, tris6, tris7 : std_logic_vector(7 downto 0);
  signal busy, asleep : std_logic;
  signal w, tmr0, status, fsr, option, r5, r6, r7 :
    std_logic_vector(7 downto 0);
  signal copy : ram_copy := (others => x"00");
  signal ram : std_logic_vector(8 * RAM_BYTES - 1 downto 0);

  -- v as lower-case hex digits, most significant first
  function hex(v : std_logic_vector) return string is
    constant digits : string(1 to 16) := "0123456789abcdef";
    constant padded : std_logic_vector(4 * ((v'length + 3) / 4) - 1 downto 0)
      := std_logic_vector(resize(unsigned(v), 4 * ((v'length + 3) / 4)));
    variable text : string(1 to padded'length / 4);
  begin
    for i in text'range loop
      text(i) := digits(1 + to_integer(unsigned(
        padded(padded'left - 4 * (i - 1) downto padded'left - 4 * i + 1))));
    end loop;
    return text;
  end function;
begin
  rom : program_rom port map (Addr => rom_addr, Data => rom_data);
  rom_addr <= fetch when EARLY_FETCH else addr;
  fetched <= rom_data when rising_edge(clk);
  data <= fetched when EARLY_FETCH else rom_data;

  core : entity work.pic12_core
    generic map (PART => PART, CONFIG => CONFIG, WDT_CYCLES => WDT_CYCLES,
                 WDT_MILLI => WDT_MILLI)
    port map (
      clk => clk, ce => '1', reset => reset,
      Addr => addr, Fetch => fetch, Data => data,
      pins => pins, drive => drive, view => view);

  pins5 <= level(5) and driven(5);
  pins7 <= level(7) and driven(7);
  mclr <= level(0)(0) when driven(0)(0) = '1' else '1';
  pins <= (ports => (unsigned(pins5), unsigned(pins6), unsigned(pins7)),
           mclr => mclr, t0cki => level(0)(1) and driven(0)(1));
  latch6 <= std_logic_vector(drive.latch(6));
  direction5 <= std_logic_vector(drive.tris(5));
  direction6 <= std_logic_vector(drive.tris(6));
  direction7 <= std_logic_vector(drive.tris(7));
  pullup6 <= std_logic_vector(drive.pullup6);
  busy <= '1' when view.busy else '0';
  asleep <= '0' when view.awake else '1';
  w <= std_logic_vector(view.w);
  tmr0 <= std_logic_vector(view.tmr0);
  status <= std_logic_vector(view.status);
  fsr <= std_logic_vector(view.fsr);
  option <= std_logic_vector(view.option);
  r5 <= std_logic_vector(view.r5);
  r6 <= std_logic_vector(view.r6);
  -- register 7 is a port, or the first general purpose register
  r7 <= copy(0) when facts(PART).first_ram = 7 else std_logic_vector(view.r7);
  tris5 <= std_logic_vector(view.tris(5));
  tris6 <= std_logic_vector(view.tris(6));
  tris7 <= std_logic_vector(view.tris(7));
  copy(view.gpr_index) <= std_logic_vector(view.gpr_value)
    when rising_edge(clk) and view.gpr_write;
  each_ram_byte : for i in 0 to RAM_BYTES - 1 generate
    ram(8 * i + 7 downto 8 * i) <= copy(i);
  end generate;

  -- Port 6's pins: an output drives its latch, whatever the stimulus does
  -- (gpsim's stimulus does not win against the pin's driver either); an
  -- input has the stimulus's level, or where nothing drives it 1 if its
  -- pull-up is on or HIGH6 holds it, else 0.
  each_pin6 : for i in pins6'range generate
    pins6(i) <= latch6(i) when direction6(i) = '0' else
                level(6)(i) when driven(6)(i) = '1' else
                pullup6(i) or HIGH6(i);
  end generate;
  wires5 <= std_logic_vector((drive.latch(5) and not drive.tris(5)) or
                             (unsigned(pins5) and drive.tris(5)));
  wires6 <= pins6;
  wires7 <= std_logic_vector((drive.latch(7) and not drive.tris(7)) or
                             (unsigned(pins7) and drive.tris(7)));

  run : process
    file trace     : text open write_mode is "trace.csv";
    variable text  : line;
    variable cycle : natural := 0;
    variable n     : natural := 0;
    variable started_at : natural;
    variable pending : boolean := false;  -- an instruction is under way
    variable pc    : std_logic_vector(10 downto 0);
    variable word  : std_logic_vector(11 downto 0);
    file changes   : std.textio.text;
    variable change : line;
    -- the next change: its cycle (-1: none left), port, bit and level
    variable at, port_number, bit_number, new_level : integer := -1;

    file pins_out  : std.textio.text;
    variable shown : std_logic_vector(103 downto 0) := (others => 'U');

    -- Applies the changes of this cycle and reads the next one.
    procedure apply_changes is
      variable d, l : port_levels;
    begin
      d := driven;
      l := level;
      while at >= 0 and at <= cycle loop
        if port_number >= 0 and new_level = 2 then
          d(port_number)(bit_number) := '0';
        elsif port_number >= 0 then
          d(port_number)(bit_number) := '1';
          l(port_number)(bit_number) := std_logic'val(std_logic'pos('0') + new_level);
        end if;
        at := -1;
        if not endfile(changes) then
          readline(changes, change);
          read(change, at);
          read(change, port_number);
          read(change, bit_number);
          read(change, new_level);
        end if;
      end loop;
      driven <= d;
      level <= l;
    end procedure;

    -- Writes the pins of this cycle where they changed, or always: the last.
    procedure write_pins(always : boolean := false) is
      variable now : std_logic_vector(103 downto 0);
    begin
      if PIN_FILE = "" then
        return;
      end if;
      now := "000000" & pins.t0cki & mclr & wires5 & wires6 & wires7 &
             not direction5 & not direction6 & not direction7 &
             tris5 & tris6 & tris7 &
             std_logic_vector(drive.latch(5)) & latch6 & std_logic_vector(drive.latch(7));
      if now /= shown or always then
        write(text, integer'image(cycle) & " " & hex(now(103 downto 72)) & " " &
              hex(now(71 downto 48)) & " " & hex(now(47 downto 24)) & " " & hex(now(23 downto 0)));
        writeline(pins_out, text);
        shown := now;
      end if;
    end procedure;

    procedure tick is
    begin
      clk <= '1';
      wait for 5 ns;
      clk <= '0';
      wait for 5 ns;
    end procedure;
  begin
    write(text, string'("n,cycle,pc,opcode,w,tmr0,status,fsr,r5,r6,r7," &
                        "option,tris5,tris6,tris7,ram"));
    writeline(trace, text);
    if STIMULUS /= "" then
      file_open(changes, STIMULUS, read_mode);
      at := 0;
    end if;
    if PIN_FILE /= "" then
      file_open(pins_out, PIN_FILE, write_mode);
    end if;
    -- Reset settles before the two clock edges that take it.
    reset <= '1';
    wait for 5 ns;
    tick;
    tick;
    reset <= '0';
    wait for 5 ns;
    apply_changes;
    wait for 1 ns;
    write_pins;
    -- A sleep without the watchdog, or MCLR low for good, ends the trace
    -- unless a pin change is still to come, which may end it.
    while n < STEPS and (asleep = '0' or at >= 0 or
                         (WATCHDOG and mclr = '1' and (pins6 or not HIGH6) = x"FF")) loop
      if busy = '0' and asleep = '0' then
        pending := true;
        started_at := cycle;
        pc := std_logic_vector(view.pc);
        word := std_logic_vector(view.opcode);
      end if;
      tick;
      cycle := cycle + 1;
      -- The pins change as the next cycle starts: the line shows them so.
      apply_changes;
      wait for 1 ns;
      write_pins;
      if pending and busy = '0' then
        pending := false;
        n := n + 1;
        write(text, integer'image(n) & "," & integer'image(started_at) & "," &
              hex(pc) & "," & hex(word) & "," & hex(w) & "," &
              hex(tmr0) & "," & hex(status) & "," & hex(fsr) & "," &
              hex(r5) & "," & hex(r6) & "," & hex(r7) & "," & hex(option) &
              "," & hex(tris5) & "," & hex(tris6) & "," & hex(tris7) & ",");
        for i in 0 to RAM_BYTES - 1 loop
          write(text, hex(ram(8 * i + 7 downto 8 * i)));
        end loop;
        writeline(trace, text);
      end if;
    end loop;
    write_pins(always => true);
    wait;
  end process;
end architecture sim;
