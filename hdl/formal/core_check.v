// The whole core, instruction by instruction, against the baseline
// instruction set (isa.v) and the register file, program counter, timer,
// watchdog and sleep that the data sheets describe, for one part, from
// power-on reset with the program word and every pin left to the solver
// in every cycle.
//
// An instruction starts in a cycle where the core's view shows it neither
// busy (the second cycle of a two-cycle instruction) nor asleep. From the
// state the view shows as it starts, its address and word, the checker
// works out the state the instruction must leave, and compares it with
// the view one cycle later, when every register holds the result and the
// view the next instruction's address. The word must be the one the
// program memory gave for that address (the pc check); the memory answers
// on data, in each cycle, the address the core's Fetch gave in the cycle
// before, the same word at the reset vector every time. The checker keeps
// what the view does not show: the general purpose registers, the stack's
// return addresses, TMR0's prescaler, the watchdog's count, the pins as
// SLEEP found them.
//
// Each check is an output, bad_NAME, 1 in a cycle where the view is wrong
// (hdl/formal/README.md says what each covers); the solver takes one
// output at a time, and with it only the logic that output depends on.
// Plain Verilog: the choices the checks leave out (a NOP at the reset
// vector where a wake-up comes, no wake-up on pin change while the
// watchdog runs, the memory's word at the reset vector always the same)
// are inputs the outputs ignore from the first cycle that breaks them on.
//
// Parameters, the part's facts as hdl/lib/parts.tsv gives them:
//   WORDS      program words (the reset vector is the last)
//   PINS5..7   the pins of ports 5 to 7 as masks (PINS5 0: register 5 is
//              OSCCAL; PINS7 0: no port 7)
//   INPUTS6    the input-only pins of port 6
//   PULLUPS6   the pins of port 6 with a weak pull-up
//   WAKE_PINS  the pins whose change ends a sleep (the pulled-up pins
//              where the part wakes on a pin change; 0: none)
//   ONE_TRIS   1: TRIS 5, 6 and 7 all load the TRIS of port 6
//   T0CKI      the T0CKI pin among the 24 port pins (ports 5 to 7, port 5
//              in the highest bits, as pins_ports); 0 where it is a pin of
//              its own
//   FOSC4      1: OSCCAL<0> puts the instruction clock out on GP2
//   BANKS      RAM banks of registers 0x10-0x1F, selected by FSR<6:5>
//   FIRST_RAM  the first general purpose register below 0x10 (16: none)
//   WDT        the watchdog's period in instruction cycles at 1:1, as the
//              proof build gives the core (0: the watchdog is off)
module core_check #(
  parameter WORDS = 512,
  parameter [7:0] PINS5 = 8'h0f, PINS6 = 8'hff, PINS7 = 8'h00,
  parameter [7:0] INPUTS6 = 8'h00, PULLUPS6 = 8'h00, WAKE_PINS = 8'h00,
  parameter ONE_TRIS = 0,
  parameter [23:0] T0CKI = 24'h0,
  parameter FOSC4 = 0,
  parameter BANKS = 1,
  parameter FIRST_RAM = 7,
  parameter WDT = 0
) (
  input        clk,
  input [11:0] data,        // the program word at the Fetch before
  input [23:0] pins,        // the levels on ports 5 to 7, as pins_ports
  input        t0cki,       // T0CKI where it is a pin of its own
  // the checks, in the order prove.sh runs them
  output       bad_pc, bad_w, bad_flags, bad_status, bad_ram, bad_sfr,
  output       bad_ports, bad_stack, bad_tmr0, bad_reset, bad_wake, bad_wdt);

  localparam RAM_BYTES = 16 - FIRST_RAM + 16 * BANKS;
  localparam [10:0] MASK = WORDS - 1;
  localparam [7:0] FSR_ONES = ~(32 * BANKS - 1);   // FSR bits that read 1
  // port 5 in the highest bits, as GHDL writes an array (5 to 7)
  localparam [23:0] PORT_PINS = {PINS5, PINS6, PINS7};
  localparam [23:0] INPUT_ONLY = {8'h00, INPUTS6, 8'h00};
  localparam [23:0] GP2 = FOSC4 ? 24'h000400 : 24'h0;

  // Power-on reset in the first two cycles (the core needs two), and
  // never again.
  reg [1:0] resets = 0;
  wire first = resets != 2;
  reg was_first = 0;
  always @(posedge clk) begin
    if (first) resets <= resets + 1;
    was_first <= first;
  end

  wire [10:0] addr, fetch;
  wire [11:0] word;
  wire [23:0] latch, direction, tris;
  wire [7:0]  pullup6;
  wire        busy, awake;
  wire [7:0]  w, tmr0, status, fsr, option, r5, r6, r7;
  wire [7:0]  gpr, gpr_value;
  wire        gpr_write;
  wire [6:0]  gpr_index;

  // The core's record ports as GHDL's Verilog has them: one port per
  // field, an array as one vector with its first element highest. MCLR is
  // held high; the 16C5x's own pin is the only MCLR with the config words
  // the checks use.
  pic12_core dut (
    .clk(clk), .ce(1'b1), .reset(first), .Data(data), .Addr(), .Fetch(fetch),
    .pins_ports(pins), .pins_mclr(1'b1), .pins_t0cki(t0cki),
    .drive_latch(latch), .drive_tris(direction), .drive_pullup6(pullup6),
    .view_busy(busy), .view_awake(awake), .view_pc(addr), .view_opcode(word),
    .view_w(w), .view_tmr0(tmr0),
    .view_status(status), .view_fsr(fsr), .view_option(option),
    .view_r5(r5), .view_r6(r6), .view_r7(r7), .view_tris(tris),
    .view_gpr(gpr), .view_gpr_write(gpr_write), .view_gpr_index(gpr_index),
    .view_gpr_value(gpr_value));
  wire asleep = !awake;
  // port n's byte of a 24-bit port vector
  function [4:0] at(input integer n);
    at = 8 * (7 - n);
  endfunction

  // ---- the register file as the instruction starting now finds it ----

  // A port register reads its latch where the core drives the pin, the
  // pin's level where the pin is an input.
  wire [23:0] port_reads = ((latch & ~direction) | (pins & direction)) & PORT_PINS;

  // The general purpose registers: FIRST_RAM to 0x0F, the same in every
  // bank, then 0x10 to 0x1F of bank 0, 1, ...: the view's numbers. The
  // checker keeps what they hold, from power-on (0, as the core declares
  // them and gpsim starts them) and the writes the view shows, which the
  // ram check holds to what each instruction must write.
  function is_ram(input [4:0] a);
    is_ram = a >= FIRST_RAM;
  endfunction
  function [6:0] ram_index(input [4:0] a, input [1:0] b);
    ram_index = a < 16 ? a - FIRST_RAM : 16 - FIRST_RAM + 16 * b + a - 16;
  endfunction
  reg [8*RAM_BYTES-1:0] ram = 0;          // register i in bits 8i to 8i+7
  function [7:0] ram_byte(input [6:0] i);
    integer j;
    begin
      ram_byte = 8'h00;
      for (j = 0; j < RAM_BYTES; j = j + 1)
        if (i == j) ram_byte = ram[8 * j +: 8];
    end
  endfunction

  // The word the program memory gave for an address: data answers the
  // Fetch of the cycle before; the word at the reset vector is the first
  // the memory gave for it (the core keeps it for the resets).
  reg [10:0] was_fetch, fetched_at;
  reg [11:0] fetched;
  reg        vector_known = 0;
  reg [11:0] vector_word;
  always @(posedge clk) begin
    was_fetch <= fetch;
    fetched_at <= was_fetch;
    fetched <= data;
    if (!vector_known && was_fetch == MASK) begin
      vector_known <= 1;
      vector_word <= data;
    end
  end
  // the instruction of this cycle has the word the memory gave for its
  // address
  wire fetched_right = fetched_at == addr ? word == fetched
                                          : addr == MASK && vector_known && word == vector_word;

  wire [11:0] op = word;
  // INDF (0) names the register FSR points at; FSR<6:5> select the bank
  // of 0x10-0x1F for direct and indirect addressing alike.
  wire [4:0] target = op[4:0] == 0 ? fsr[4:0] : op[4:0];
  wire [1:0] bank = fsr[6:5] & (BANKS - 1);
  wire [10:0] pc = addr;
  wire [10:0] pc1 = (pc + 11'd1) & MASK;
  wire [10:0] pc2 = (pc + 11'd2) & MASK;
  wire [1:0] page = status[6:5];

  reg [7:0] f;
  always @* begin
    case (target)
      0: f = 8'h00;                             // INDF through FSR = 0
      1: f = tmr0;
      2: f = pc1[7:0];                          // PCL
      3: f = status;
      4: f = fsr;
      5: f = PINS5 != 0 ? port_reads[at(5) +: 8] : r5;   // PORTA, or OSCCAL
      6: f = port_reads[at(6) +: 8];
      // the general purpose registers as the core reads them; the ram
      // check holds those reads to what the registers must hold
      7: f = PINS7 != 0 ? port_reads[at(7) +: 8] : is_ram(7) ? gpr : 8'h00;
      default: f = is_ram(target) ? gpr : 8'h00;
    endcase
  end

  wire [7:0] result;
  wire to_f, to_w, sets_c, sets_dc, sets_z, c, dc, z, skip;
  wire is_option, is_sleep, is_clrwdt, is_tris, is_retlw, is_call, is_goto;
  isa model (
    .op(op), .w(w), .f(f), .c_in(status[0]),
    .result(result), .to_f(to_f), .to_w(to_w),
    .sets_c(sets_c), .sets_dc(sets_dc), .sets_z(sets_z),
    .c(c), .dc(dc), .z(z), .skip(skip),
    .is_option(is_option), .is_sleep(is_sleep), .is_clrwdt(is_clrwdt),
    .is_tris(is_tris), .is_retlw(is_retlw), .is_call(is_call),
    .is_goto(is_goto));

  // An instruction starts now. A wake-up on pin change is a reset whose
  // first instruction starts in the cycle of the change, with the state
  // the reset leaves rather than the state the view shows: from a SLEEP up
  // to that cycle only the wake check looks on (with the watchdog on, a
  // timeout ends a sleep, and the wdt check looks on).
  reg sleeping = 0;        // since a SLEEP, up to the pin change that ends it
  wire slept = WDT == 0 && sleeping;
  wire start = !first && !busy && !asleep && !slept;

  // ---- what the instruction must leave ----

  wire [7:0] next_w = to_w ? result : w;

  reg [7:0] next_status;
  always @* begin
    next_status = status;
    if (to_f && target == 3)                    // TO and PD are read-only
      next_status = (result & 8'hE7) | (status & 8'h18);
    if (sets_c) next_status[0] = c;             // the flags an instruction
    if (sets_dc) next_status[1] = dc;           // sets win over its write
    if (sets_z) next_status[2] = z;
    if (is_clrwdt) next_status[4:3] = 2'b11;
    if (is_sleep) next_status[4:3] = 2'b10;
  end

  wire [7:0] next_fsr = to_f && target == 4 ? result | FSR_ONES : fsr;
  wire [7:0] next_option = is_option ? w : option;
  wire [7:0] next_osccal = to_f && target == 5 ? result : r5;

  // TRIS f loads W into the TRIS of port f (of port 6 on the parts with
  // one TRIS); a write to a port register loads its latch.
  wire [2:0] tris_port = ONE_TRIS ? 3'd6 : op[2:0];
  reg [23:0] next_tris, next_latch;
  integer n;
  always @* begin
    next_tris = tris;
    next_latch = latch;
    for (n = 5; n <= 7; n = n + 1) begin
      if (is_tris && tris_port == n) next_tris[at(n) +: 8] = w;
      if (to_f && target == n) next_latch[at(n) +: 8] = result;
    end
  end

  wire writes_ram = start && to_f && is_ram(target);
  integer j;
  always @(posedge clk)
    if (gpr_write)
      for (j = 0; j < RAM_BYTES; j = j + 1)
        if (gpr_index == j) ram[8 * j +: 8] <= gpr_value;

  // The next instruction's address, and whether this one takes two cycles.
  // The stack's two levels start at 0, as the core declares them (and
  // gpsim starts them; the data sheets leave them unknown).
  reg [10:0] s1 = 0, s2 = 0;
  reg [10:0] next_pc;
  always @* begin
    next_pc = pc1;
    if (is_retlw) next_pc = s1;
    else if (is_call) next_pc = {page, 1'b0, op[7:0]} & MASK;
    else if (is_goto) next_pc = {page, op[8:0]} & MASK;
    else if (skip) next_pc = pc2;
    if (to_f && target == 2)                    // a write to PCL
      next_pc = {page, 1'b0, result} & MASK;
  end
  wire two_cycles = is_retlw || is_call || is_goto || skip ||
                    (to_f && target == 2);

  always @(posedge clk) begin
    if (start && is_call) begin
      s1 <= pc1;
      s2 <= s1;
    end else if (start && is_retlw) begin       // level 2 stays as it is
      s1 <= s2;
    end
  end

  // What the view must show one cycle after an instruction starts.
  reg        was_start = 0;
  reg [7:0]  want_w, want_status, want_fsr, want_option, want_osccal;
  reg [23:0] want_tris, want_latch;
  reg [10:0] want_pc;
  reg        want_busy, was_retlw, was_sleep, was_fosc4;
  always @(posedge clk) begin
    was_start <= start;
    want_w <= next_w;
    want_status <= next_status;
    want_fsr <= next_fsr;
    want_option <= next_option;
    want_osccal <= next_osccal;
    want_tris <= next_tris;
    want_latch <= next_latch;
    want_pc <= next_pc;
    want_busy <= two_cycles;
    was_retlw <= is_retlw;
    was_sleep <= is_sleep;
    was_fosc4 <= FOSC4 && r5[0];
  end

  // ---- TMR0 on the instruction clock (T0CS = 0) ----
  // It counts every instruction cycle, through the prescaler (1:2 to
  // 1:256) when PSA is 0; a write sets it, clears the prescaler, and the
  // count misses the cycle of the write and the one after. tm_known: the
  // model's count is TMR0's. Power-on leaves T0CS 1 (T0CKI counts), and the
  // count is lost while T0CKI counts, across SLEEP, and where an OPTION
  // write changes how TMR0 counts in a way the data sheets leave open (the
  // prescaler's phase, the cycle of the write, a write's missed cycles); a
  // write to TMR0 with T0CS 0 finds it again.
  reg       tm_known = 0, tm_hold = 0;
  reg [7:0] tm_count, tm_pre;
  wire      tm_write = start && to_f && target == 1;
  wire      tm_lost = start && is_option && w[5:0] != option[5:0] &&
                      !(option[3] && w[3] && !w[5] && !tm_hold);
  wire [7:0] ratio_mask = option[3] ? 8'h00 : (8'h02 << option[2:0]) - 1;
  wire [7:0] tm_pre_next = tm_pre + 1;
  always @(posedge clk) begin
    tm_hold <= 0;
    if (first) begin
      tm_known <= 0;
    end else if (tm_write) begin
      tm_count <= result;
      tm_pre <= 0;
      tm_hold <= 1;
      tm_known <= !option[5];
    end else if (asleep || slept || (start && is_sleep) || option[5] || tm_lost) begin
      tm_known <= 0;
    end else if (!tm_hold) begin
      tm_pre <= tm_pre_next;
      if ((tm_pre_next & ratio_mask) == 0) tm_count <= tm_count + 1;
    end
  end

  // ---- the watchdog ----
  // It counts instruction cycles, awake or asleep, and times out after
  // WDT cycles at 1:1, times 2^PS where the prescaler is its own (PSA 1).
  // CLRWDT, SLEEP, an OPTION write that changes that period, and the
  // timeout itself start the count again, and power-on as if the first
  // instruction did (as gpsim measures it). A timeout ends the instruction
  // under way and resets the part: the reset vector, TO 0, PD 0 from sleep
  // and as it was while running, the page bits and GPWUF cleared, OPTION
  // all ones, every pin an input.
  localparam WD_BITS = WDT == 0 ? 1 : $clog2(128 * WDT + 1);
  function [WD_BITS-1:0] period(input [7:0] value);
    period = value[3] ? WDT << value[2:0] : WDT;
  endfunction
  reg [WD_BITS-1:0] wd_count;
  wire wd_restart = start && (is_clrwdt || is_sleep ||
                              (is_option && period(w) != period(option)));
  wire wd_timeout = WDT != 0 && !first && !wd_restart &&
                    wd_count + 1'b1 == period(option);
  reg was_timeout = 0, was_asleep;
  reg [7:0] was_status;
  always @(posedge clk) begin
    // the cycles since the last start, 0 in the cycle after it: power-on's
    // start is the first instruction's cycle, where the count is -1
    wd_count <= first ? {WD_BITS{1'b1}} : wd_restart || wd_timeout ? 0 : wd_count + 1'b1;
    was_timeout <= wd_timeout;
    was_asleep <= asleep;
    was_status <= status;
  end

  // ---- sleep and the wake-up on pin change ----
  // In sleep with GPWU (OPTION<7>) clear, a wake-up pin at a level other
  // than SLEEP found it at wakes the part: the instruction at the reset
  // vector starts in that cycle with STATUS 1001 0uuu (GPWUF set, TO 1, PD
  // 0). Nothing else ends a sleep with the watchdog off.
  reg was_waking = 0;
  reg [7:0] snapshot;
  wire changed = ((pins[15:8] ^ snapshot) & WAKE_PINS) != 0;
  wire waking = sleeping && changed && !option[7];
  always @(posedge clk) begin
    if (start && is_sleep) begin
      sleeping <= 1;
      snapshot <= pins[15:8];
    end
    if (waking) sleeping <= 0;
    was_waking <= waking;
  end

  // ---- the checks ----
  // Each output is 1 in a cycle where the view shows what its check says
  // it must not, in a run that keeps to the choices the checks leave out
  // (kept: every cycle so far kept to them).

  // a pin change ended the sleep of the SLEEP just before: the view shows
  // the wake-up's reset (the wake check has it)
  wire woke = was_sleep && !asleep;

  wire keeps = first ||
               ((!waking || vector_word == 12'h000) &&        // a NOP after a wake-up
                (WDT == 0 || option[7]) &&           // no wake-up on pin change with the watchdog
                (!vector_known || was_fetch != MASK || data == vector_word));  // one word there
  reg kept = 1;
  always @(posedge clk) kept <= kept && keeps;
  wire run = kept && keeps;

  // reset: power-on leaves the reset vector, STATUS 0001 1xxx, OPTION all
  // ones, every pin an input, FSR's missing bits 1, and W and every
  // general purpose register 0, as the core declares them (the data sheets
  // leave them unknown; gpsim starts them at 0: the ram check reads them)
  assign bad_reset = run && was_first &&
    (addr != MASK || status[7:3] != 5'b00011 || option != 8'hFF ||
     (tris & PORT_PINS) != PORT_PINS || (fsr & FSR_ONES) != FSR_ONES || busy || asleep ||
     w != 8'h00);
  assign bad_w = run && was_start && w != want_w;
  assign bad_flags = run && was_start && status[2:0] != want_status[2:0];
  assign bad_status = run && was_start &&
    (status[4:3] != want_status[4:3] || (!woke && status[7:5] != want_status[7:5]));
  // ram: the register an instruction names reads what was last written
  // there, and the instruction writes its result there where it goes to
  // f, nothing elsewhere and at no other time (so that what the checker
  // keeps of the writes is what the registers must hold)
  assign bad_ram = run &&
    ((start && is_ram(target) && gpr != ram_byte(ram_index(target, bank))) ||
     gpr_write != writes_ram ||
     (writes_ram && (gpr_index != ram_index(target, bank) || gpr_value != result)));
  // GP2 drives the clock while FOSC4 is on, whatever its latch holds
  wire [23:0] latched = PORT_PINS & ~(was_fosc4 || (FOSC4 && r5[0]) ? GP2 : 24'h0);
  assign bad_sfr = run && was_start &&
    (fsr != want_fsr || option != want_option ||
     (PINS5 == 0 && r5 != want_osccal) ||                   // OSCCAL
     ((tris ^ want_tris) & PORT_PINS) != 0 || ((latch ^ want_latch) & latched) != 0);
  // what registers 5 to 7 read, which pins the core drives, the pull-ups
  assign bad_ports = run && start &&
    ((PINS5 != 0 && r5 != port_reads[at(5) +: 8]) || r6 != port_reads[at(6) +: 8] ||
     (PINS7 != 0 && r7 != port_reads[at(7) +: 8]) ||
     ((direction ^ (tris | INPUT_ONLY)) & PORT_PINS & ~T0CKI &
      ~(FOSC4 && r5[0] ? GP2 : 24'h0)) != 0 ||
     pullup6 != (option[6] ? 8'h00 : PULLUPS6));
  // pc: the next address, the cycles each instruction takes, no cycle
  // where the core starts nothing but the second of a two-cycle
  // instruction and sleep, and each instruction with the word the memory
  // gave for its address
  assign bad_pc = run &&
    ((was_start && ((!was_retlw && !woke && addr != want_pc) || busy != want_busy)) ||
     (!first && !slept && (asleep || (busy && !(was_start && want_busy)))) ||
     (start && !fetched_right));
  assign bad_stack = run && was_start && was_retlw && addr != want_pc;
  assign bad_tmr0 = run && !first && tm_known && tmr0 != tm_count;
  // wake: asleep until a wake-up pin changes with GPWU clear; then the
  // reset vector with STATUS 1001 0uuu, and the reset's OPTION and TRIS
  assign bad_wake = run &&
    ((sleeping && (waking ? asleep || busy || addr != MASK || status[7:3] != 5'b10010 ||
                            !fetched_right
                          : !asleep)) ||
     (was_waking && (addr != 11'd0 || option != 8'hFF || (tris & PORT_PINS) != PORT_PINS)));
  // wdt: a timeout resets the part as the reset table says, and nothing
  // else ends an instruction early or a sleep
  assign bad_wdt = run && WDT != 0 &&
    ((start && !fetched_right) ||
     (was_timeout ? addr != MASK || busy || asleep || status[7:4] != 4'b0000 ||
                    status[3] != (was_asleep ? 1'b0 : was_status[3]) ||
                    option != 8'hFF || (tris & PORT_PINS) != PORT_PINS
                  : (was_start && !was_retlw && addr != want_pc) ||
                    (was_start && status[4:3] != want_status[4:3]) ||
                    (was_asleep && !asleep)));
endmodule
