#!/usr/bin/env python3
"""Runs a program in gpsim and prints its trace, for hdl/gpsim-trace.sh,
which has checked the command line, and for lockstep.py.

Usage: gpsim_trace.py --image IMAGE --part PART --count N --fosc HZ
                      [--stimulus FILE]

FOSC, in Hz, is gpsim's clock: its frequency command, which sets the
watchdog's period in instruction cycles.

gpsim starts from a script that loads the program, sets the pins up, puts
an execution breakpoint at every address and defines the macros r0 (one
run to the next breakpoint, then the record), r1 (ten r0), r2 (ten r1)
and so on, and s0 (one step, then the record); the record is dump (the
file registers, then PC, STATUS and W), option, tmr0, the TRIS symbols and
cycles, which closes it. Then this script drives gpsim on its standard
input: as many runs at once as the program can make without reaching a
SLEEP (every run, when it has none), and a step for each SLEEP, since a
run would sleep on to the wake-up and show SLEEP's line no more. Record 0
is the state after reset. The instruction of record k is at the PC of
record k-1 and started in the cycle that record k-1 counted (the first at
0). PC and cycle are never taken from the instruction gpsim shows, which
is wrong after a write to PCL and around a reset.

A session may also start from a state that the comparison gives gpsim
(Start: the core's, after one of its lines), instead of reset: gpsim runs
an OPTION and the TRIS instructions of the image first where its command
line cannot give them (OPTION's pull-ups and T0CKI pin, the 16C5x's TRIS),
then takes every register from its command line and runs on from the
core's next instruction, its cycles and the stimulus's moved to the core's.

After a SLEEP, gpsim sleeps until a run wakes it: the record then holds
the state after the wake-up (a pin change's reset shows an instruction
gpsim ran out of the trace's sight), and the next instruction's cycle is
the one it counts. A run that a reset ends (the watchdog, MCLR) shows the
instruction under way with the state after the reset. Runs that execute
nothing else (gpsim stopped at the cycle breakpoint) print no line.
"""
import argparse
import ctypes
import dataclasses
import re
import signal
import subprocess
import sys
import tempfile
import threading

import tracefile
import image
import parts
import stimulus
from rom_words import read_words

SCRIPT = "gpsim-trace.sh"


class End(Exception):
    """The trace ends: with status 0 or 1, and a note or reason for
    standard error, if any."""

    def __init__(self, status, message=None):
        super().__init__(message)
        self.status = status
        self.message = message


@dataclasses.dataclass
class Start:
    """The state a session starts from, the core's after a line of its
    trace: the instructions that ran, the cycle and pc of the next one, and
    the registers as they are then."""
    lines: int
    cycle: int
    pc: int
    w: int
    fsr: int
    status: int
    option: int
    tmr0: int
    tris: list            # of ports 5, 6 and 7
    latches: list         # of ports 5, 6 and 7
    osccal: int           # None where register 5 is a port
    ram: list             # the general purpose registers in address order


# Opcodes the start of a session runs from the image.
OPTION_OP = 0x002
TRIS_OPS = (0x005, 0x006, 0x007)


class Part:
    """What gpsim-trace.sh makes of the part, the image and the stimulus;
    where start is given, what a session from that state needs."""

    def __init__(self, path, name, count, fosc, stimulus_path, start=None):
        self.path, self.name, self.count, self.stimulus_path = path, name, count, stimulus_path
        self.fosc = fosc
        self.start_state = start
        columns = self.columns = parts.row(name)
        self.cpu = columns["gpsim"]
        self.words = int(columns["words"])
        self.pins = parts.pins(columns)
        # Every pin gets a drive of its own (stimulus.py: driven by nothing
        # until the stimulus says); gpsim calls T0CKI tocki and has no MCLR
        # pin of its own.
        self.driven = ["tocki" if pin == "t0cki" else pin for pin in self.pins if pin != "mclr"]
        # The TRIS of registers 5, 6 and 7: a gpsim symbol, "track" (follow
        # the TRIS instructions, from the port's pins at reset) or "-".
        self.tris = columns["gpsim_tris"].split(",")
        self.tracked = [int(columns[f"pins{port}"], 16) for port in (5, 6, 7)]
        self.one_tris = columns["one_tris"] == "yes"
        first, banks = int(columns["first_ram"], 16), int(columns["banks"])
        self.ram = list(range(first, 16)) + [address for bank in range(banks)
                                             for address in range(16 + 32 * bank, 32 + 32 * bank)]
        self.osccal = columns["osccal"] if columns["gpsim_osccal"] != "-" else None
        # the pins of port 6 that wake the part on a change
        self.wake = int(columns["pullups6"], 16)
        # the gpsim symbols that set the TRIS of ports 5, 6 and 7, or -
        self.set_tris = columns["gpsim_set_tris"].split(",")
        # the core cycle of gpsim's cycle 0, and the commands that give gpsim
        # the start state (setup)
        self.offset, self.given = 0, []

    def setup(self):
        """Reads the image and the stimulus file."""
        columns, pins = self.columns, self.pins
        self.rom = {address: word for address, word in read_words(self.path).items()
                    if address < self.words}
        self.sleeps = tracefile.SLEEP in self.rom.values()
        if self.start_state:
            self.give(self.start_state)
        found = self.found = image.facts(self.path, columns, self.fosc)
        # gpsim's watchdog, where it runs, ends any sleep.
        self.watchdog = found.watchdog and columns["gpsim_wdt"] != "none"
        self.mclr = pins[found.mclr_port_pin] if found.mclr_port_pin else None
        changes, self.commands = [], []
        if self.stimulus_path:
            try:
                changes = stimulus.read(self.stimulus_path, columns, self.fosc)
            except stimulus.Refused as refused:
                raise End(1, str(refused)) from None
            # the 16C5x's own MCLR pin held high is a part that runs, as
            # gpsim's, which has no such pin
            if any(change.pin == "mclr" and change.level != 1 for change in changes):
                raise End(1, f"gpsim has no MCLR pin on {self.name}, which the stimulus takes "
                             "low: hdl/trace.sh runs the core alone")
            changes = [change for change in changes if change.pin != "mclr"]
            # in gpsim's cycles: those before the session's start give the
            # pins' levels at its start
            changes = [change._replace(cycle=max(0, change.cycle - self.offset))
                       for change in changes]
            self.commands = stimulus.gpsim(changes)
        # each change as (cycle, (port, bit), level)
        self.changes = [(change.cycle, pins[change.pin], change.level) for change in changes]
        # Where the stimulus leaves MCLR low for good, gpsim stops at the
        # cycle breakpoint `bound` just after, in reset, and the trace ends
        # there.
        last = [(cycle, level) for cycle, at, level in self.changes if at == self.mclr]
        self.bound = last[-1][0] + 2 if last and last[-1][1] == 0 else -1
        # gpsim has 1,024 breakpoints: one at every address, but where the
        # part has 1,024 words and the cycle breakpoint needs one, the last
        # word below the reset vector that holds 0 (an empty word, as a
        # rule) goes without.
        self.free = -1
        if self.bound >= 0 and self.words >= 1024:
            self.free = max([address for address in range(self.words - 1)
                             if self.rom.get(address, 0) == 0], default=0)

    def give(self, start):
        """The commands that give gpsim the start state, and its cycle
        offset. The first step after a reset takes no cycle, each after it
        one, and the session's first instruction starts as they end."""
        steps = []

        def run_from_image(ops, w):
            address = next((a for a, op in sorted(self.rom.items()) if op in ops), None)
            if address is None:
                raise End(1, f"the image has no instruction {ops[0]:03x} to give gpsim "
                             "what only it sets")
            steps.extend([f"W = 0x{w:02x}", f"pc = 0x{address:x}", "step"])

        if start.option != 0xFF:
            # OPTION's pull-ups and T0CKI pin follow only an OPTION instruction
            run_from_image((OPTION_OP,), start.option)
        tris = []
        for i, port in enumerate((5, 6, 7)):
            reset = 0xFF if self.columns[f"pins{port}"] == "00" else \
                int(self.columns[f"pins{port}"], 16)
            if self.set_tris[i] != "-":
                tris.append(f"{self.set_tris[i]} = 0x{start.tris[i]:02x}")
            elif self.tris[i] == "track" and start.tris[i] != reset:
                run_from_image((TRIS_OPS[i], 0x006) if self.one_tris else (TRIS_OPS[i],),
                               start.tris[i])
        ports = dict(zip((5, 6, 7), self.columns["ports"].split(",")))
        latches = [f"{ports[port]} = 0x{start.latches[i]:02x}"
                   for i, port in enumerate((5, 6, 7)) if ports[port] != "-"]
        osccal = [] if start.osccal is None else [f"osccal = 0x{start.osccal:02x}"]
        ram = [f"reg(0x{address:x}) = 0x{value:02x}" for address, value in zip(self.ram, start.ram)]
        # gpsim holds a TMR0 its command line gives for a cycle longer than
        # after a program's write: two counts ahead where it counts the
        # instruction clock without the prescaler
        counting = not tracefile.bit(start.option, 5) and tracefile.bit(start.option, 3)
        tmr0 = (start.tmr0 + (2 if counting else 0)) & 0xFF
        self.given = steps + tris + latches + osccal + ram + [
            f"W = 0x{start.w:02x}", f"fsr = 0x{start.fsr:02x}", f"status = 0x{start.status:02x}",
            f"tmr0 = 0x{tmr0:02x}", f"pc = 0x{start.pc:x}"]
        self.offset = start.cycle - max(0, steps.count("step") - 1)

    def show(self):
        """The state printed after every run; cycles comes last and closes it."""
        symbols = [symbol for symbol in self.tris if symbol not in ("-", "track")]
        return ["dump", "option", "tmr0", *symbols, "cycles"]

    def macros(self):
        """r0 is one run, r1 ten r0, r2 ten r1 and so on, as far as the
        count needs; s0 one step. gpsim reads a script in time quadratic in
        its length: runs() calls them as the digits of a number say (230:
        r2 r2 r1 r1 r1)."""
        lines = ["r0 macro", "run", *self.show(), "endm", "s0 macro", "step", *self.show(), "endm"]
        for level in range(1, len(str(self.count + 2))):
            lines += [f"r{level} macro", *[f"r{level - 1}"] * 10, "endm"]
        return lines

    def runs(self, count):
        digits = str(count)
        top = len(digits) - 1
        return [f"r{level}" for level in range(top, -1, -1) for _ in range(int(digits[top - level]))]

    def window(self, pc, limit):
        """How many instructions from pc on the program can run with no
        SLEEP among them, as far as its words tell (0: the one at pc is
        SLEEP), at most limit: each instruction leads to the next, to
        either of a skip's, to a GOTO's or CALL's target in any page, and
        to anywhere after a RETLW or a write to PCL or INDF."""
        rom, mask = self.rom, self.words - 1
        if not self.sleeps:
            return limit
        if rom.get(mask, 0) == tracefile.SLEEP:   # the reset vector
            return 0 if pc == mask else 1
        reach = {pc}
        for depth in range(limit):
            if any(rom.get(address, 0) == tracefile.SLEEP for address in reach):
                return depth
            after = set()
            for address in reach:
                op = rom.get(address, 0)
                if 0x800 <= op < 0x900 or writes_pc(op):
                    return depth + 1
                if op >= 0x900 and op < 0xC00:
                    target = op & (0xFF if op < 0xA00 else 0x1FF)
                    after |= {(page << 9 | target) & mask for page in range(4)}
                else:
                    after.add((address + 1) & mask)
                    if skips(op):
                        after.add((address + 2) & mask)
            reach = after
        return limit

    def start(self, filled):
        """The script's start: the part loaded and reset, the pins and the
        stimulus set up."""
        lines = ["module library libgpsim_modules.so.0", f"load {self.cpu} {filled}",
                 f"frequency {self.fosc}"]
        for pin in self.driven:
            lines += [f"module load pullup rel_{pin}", f"module load pullup drv_{pin}",
                      f"node n_{pin}", f"attach n_{pin} {pin} rel_{pin}.pin drv_{pin}.pin",
                      f"rel_{pin}.voltage = 0", f"rel_{pin}.resistance = {stimulus.RELEASED}",
                      f"drv_{pin}.voltage = 0", f"drv_{pin}.resistance = {stimulus.OFF}"]
        lines.append("reset")
        if self.osccal:
            # gpsim's OSCCAL after reset, where the data sheet gives another
            lines.append(f"osccal = 0x{self.osccal}")
        return lines + self.commands + self.given

    def breaks(self):
        """The breakpoints the trace runs between."""
        lines = [f"break e 0x{address:x}" for address in range(self.words) if address != self.free]
        if self.bound >= 0:
            lines.append(f"break c {self.bound}")
        return lines

    def script(self, filled):
        lines = self.start(filled) + self.breaks() + self.macros() + self.show()
        return "\n".join(lines) + "\n"


class State:
    """What a record of gpsim's output holds."""

    def __init__(self):
        self.reg = {}
        self.w = self.tmr0 = self.status = self.option = 0
        self.symbols = {}


def writes_pc(op):
    """Whether the instruction may write PCL: directly, or through INDF."""
    to_file = 0x020 <= op < 0x040 or (0x060 <= op < 0x400 and op & 0x20) or 0x400 <= op < 0x600
    return to_file and op & 0x1F in (0, 2)


def skips(op):
    """DECFSZ, INCFSZ, BTFSC and BTFSS."""
    return 0x2C0 <= op < 0x300 or 0x3C0 <= op < 0x400 or 0x600 <= op < 0x800


class Reader:
    """Turns gpsim's output, line by line, into the trace's lines."""

    def __init__(self, part, out, send):
        self.part = part
        self.out = out
        self.send = send
        self.pending = 0           # records gpsim is still to send
        self.asleep = False        # the last line was a SLEEP's
        start = part.start_state
        self.tracked = list(start.tris if start else part.tracked)
        self.state = State()
        self.pc = 0
        self.executed = None
        self.records = 0
        self.lines = start.lines if start else 0
        # the record before: the instruction of this one and its state
        self.prev_cycles = self.prev_pc = self.prev_w = 0
        self.prev_option = 0xFF
        self.prev_executed = None

    def feed(self, text):
        fields = text.split()
        state = self.state
        if "***ERROR" in text:
            raise End(1, f"gpsim: {text}")
        if re.match("[0-9a-f]{4}:  ", text):
            # sixteen registers; "--" is one the part does not have (10F20x),
            # which reads 0
            row = int(text[:4], 16)
            for i in range(16):
                value = fields[i + 1] if i + 1 < len(fields) else "0"
                state.reg[row + i] = 0 if value == "--" else int(value, 16)
        elif re.search(" PC += ", text):
            for i, name in enumerate(fields[:-2]):
                if name == "PC":
                    self.pc = int(fields[i + 2], 16)
                elif name == "status":
                    state.status = int(fields[i + 2], 16)
                elif name == "W":
                    state.w = int(fields[i + 2], 16)
        elif re.match("0x[0-9A-F]+ p1", text):
            # "0x<cycle> <part> 0x<pc> 0x<opcode> ..."
            self.executed = (fields[0], fields[2])
        elif text.startswith("option = 0x"):
            state.option = int(fields[2], 16)
        elif text.startswith("tmr0 = 0x"):
            state.tmr0 = int(fields[2], 16)
        elif re.match("tris[bc]? = 0x", text):
            state.symbols[fields[0]] = int(fields[2], 16)
        elif re.fullmatch("-?[0-9]+ = 0x[0-9A-Fa-f]+", text):
            self.record(int(fields[0]))
        elif text.lstrip().startswith("Reset: "):
            # every reset sets the TRIS registers to ones, those it follows too
            self.tracked = list(self.part.tracked)

    def line(self, status):
        """The line of the instruction at prev_pc, with the state given."""
        part = self.part
        op = part.rom.get(self.prev_pc, 0)
        # TRIS f (0x005-0x007) loads the TRIS of port f from W.
        if 5 <= op <= 7:
            t = 1 if part.one_tris else op - 5
            if part.tris[t] == "track":
                self.tracked[t] = self.prev_w
        self.lines += 1
        fields = [f"{self.lines}", f"{self.prev_cycles + part.offset}", f"{self.prev_pc:03x}",
                  f"{op:03x}"]
        self.out.write(",".join(fields + self.state_fields(status)) + "\n")
        if self.lines == part.count:
            raise End(0)

    def state_fields(self, status):
        """The trace's columns from w to ram, as the state holds them."""
        part, state = self.part, self.state
        reg = state.reg.get
        fields = [f"{value:02x}" for value in (state.w, state.tmr0, status, reg(4, 0), reg(5, 0),
                                               reg(6, 0), reg(7, 0), state.option)]
        fields += [f"{self.tris(i):02x}" for i in range(len(part.tris))]
        fields.append("".join(f"{reg(address, 0):02x}" for address in part.ram))
        return fields

    def tris(self, i):
        """The TRIS of register 5 + i as the state holds it."""
        symbol = self.part.tris[i]
        return 255 if symbol == "-" else self.tracked[i] if symbol == "track" else \
            self.state.symbols.get(symbol, 0)

    def next_from(self, cycles):
        self.prev_cycles, self.prev_pc, self.prev_w = cycles, self.pc, self.state.w
        self.prev_option = self.state.option
        self.prev_executed = self.executed

    def go_on(self):
        """Asks gpsim for the next records, once it has sent those asked
        for: a run out of a sleep, a step for a SLEEP, else the runs that
        cannot reach one."""
        if self.pending:
            return
        part = self.part
        runs = 1 if self.asleep else part.window(self.pc, max(1, part.count - self.lines))
        self.send(part.runs(runs) if runs else ["s0"])
        self.pending = runs or 1

    def quiet(self, why):
        raise End(0, f"{why} after {self.lines} instructions")

    def can_wake(self, now, option):
        """Whether anything can end a sleep that starts at cycle now under
        OPTION: gpsim's watchdog, MCLR falling, or, with wake-up on change
        on (OPTION bit 7 clear), a change that makes an input wake-up pin
        read other than in the cycle of SLEEP (a pin let go reads 1 where
        its weak pull-up is on, OPTION bit 6 clear, else 0)."""
        part = self.part
        if part.watchdog:
            return True
        read, tris = self.state.reg.get(6, 0), self.tris(1)
        for cycle, (port, bit), level in part.changes:
            if cycle <= now:
                continue
            if (port, bit) == part.mclr and level == 0:
                return True
            if port == 6 and option < 128 and tracefile.bit(part.wake, bit) and \
                    tracefile.bit(tris, bit):
                if level is None:
                    level = int(option & 0x40 == 0)
                if level != tracefile.bit(read, bit):
                    return True
        return False

    def record(self, cycles):
        part, state = self.part, self.state
        self.records += 1
        self.pending = max(0, self.pending - 1)
        if self.records == 1:
            self.next_from(cycles)
            self.go_on()
            return
        held = part.bound >= 0
        op = part.rom.get(self.prev_pc, 0)
        asleep, self.asleep = self.asleep, False
        if self.executed == self.prev_executed or (asleep and self.pc == part.words - 1):
            # Nothing ran: gpsim stopped at the cycle breakpoint with MCLR
            # low, or woke from a sleep to the next instruction, the reset
            # vector's after a reset.
            if held and cycles >= part.bound:
                self.quiet("MCLR stays low")
            if asleep:
                self.next_from(cycles)
            self.go_on()
            return
        if part.free >= 0 and int(self.executed[1], 16) == part.free and self.prev_pc != part.free:
            raise End(1, f"the program runs into address {part.free:03x}, "
                         "where gpsim-trace.sh has no breakpoint")
        if 0x900 <= op < 0xA00 and self.pc == self.prev_pc and op & 0xFF != self.prev_pc:
            raise End(1, f"gpsim stops at a third nested CALL after {self.lines} instructions, "
                         f"at pc {self.pc:03x}")
        self.line(state.status)
        if held and cycles >= part.bound:
            self.quiet("MCLR stays low")
        # A SLEEP from which nothing can wake: gpsim would sleep for good
        # (unless the step woke it already, in the cycle after).
        if op == tracefile.SLEEP and self.pc != part.words - 1 and \
                not self.can_wake(self.prev_cycles, self.prev_option):
            self.quiet("the part sleeps with nothing left to wake it")
        self.asleep = op == tracefile.SLEEP
        self.next_from(cycles)
        self.go_on()


def give_config(path, config):
    """Writes the config word the part runs with into the copy, before its
    end record. gpsim 0.31 runs an image without one with the watchdog on
    but GP3/RB3 an input, its 10F200 at another clock: not as the blank
    part the core runs."""
    data = [0x02, 0x1F, 0xFE, 0x00, config & 0xFF, config >> 8]
    record = ":" + "".join(f"{byte:02X}" for byte in data + [-sum(data) & 0xFF])
    with open(path) as copy:
        lines = copy.read().splitlines()
    end = next(i for i, line in enumerate(lines) if line[7:9] == "01")
    with open(path, "w") as copy:
        copy.write("\n".join(lines[:end] + [record] + lines[end:]) + "\n")


def die_with_parent():
    """In gpsim's process: gpsim is killed when this script ends, however
    it ends (PR_SET_PDEATHSIG)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)


def prepare(part, work):
    """Reads the image and the stimulus (Part.setup) and writes the copy of
    the image that gpsim loads, in folder work; returns its path."""
    filled = f"{work}/filled.hex"
    # morvelin's ROM answers 0 (NOP) where the image gives no word, gpsim
    # reads 0x3FFF there: gpsim gets a copy of the image whose empty program
    # words are 0x000, config and ID words kept.
    srec = subprocess.run(["srec_cat", part.path, "-intel", "-fill", "0x00", "0",
                           str(2 * part.words), "-o", filled, "-intel"],
                          stderr=subprocess.PIPE, text=True)
    if srec.returncode:
        raise End(1, f"cannot read {part.path}: {srec.stderr.rstrip(chr(10))}")
    part.setup()
    if not part.found.config_given:
        give_config(filled, part.found.config)
    return filled


class Lines(list):
    """Trace lines, as a reader writes them."""

    def write(self, text):
        self.append(text.rstrip("\n"))


class Segment:
    """gpsim's trace of the part's run, line by line as gpsim gives it:
    iterating gives each line's text; at the end, status and message say
    how it ended (0: whole, or ended as the part does, with a note or None;
    1: it cannot go on, and why). The part has been set up (Part.setup),
    filled is the copy of the image gpsim loads (prepare), work a folder for
    the script. close() stops gpsim, which a script error, a sleep that
    nothing ends and the time limit also do."""

    def __init__(self, part, filled, work):
        with open(f"{work}/run.stc", "w") as script:
            script.write(part.script(filled))
        self.gpsim = subprocess.Popen(["stdbuf", "-oL", "gpsim", "-i", "-S", "disable", "-I",
                                       f"{work}/run.stc"], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                      errors="replace", preexec_fn=die_with_parent)
        self.lines = Lines()
        self.reader = Reader(part, self.lines, self.send)
        self.status, self.message = None, None
        self.limit = threading.Timer(20 + (part.count - self.reader.lines) // 1000, self.gpsim.kill)
        self.limit.start()

    def send(self, commands):
        self.gpsim.stdin.write("\n".join(commands) + "\n")
        self.gpsim.stdin.flush()

    def __iter__(self):
        try:
            for text in self.gpsim.stdout:
                self.reader.feed(text.rstrip("\n"))
                while self.lines:
                    yield self.lines.pop(0)
            raise End(1, f"gpsim ran {self.reader.lines} of {self.reader.part.count} instructions")
        except End as end:
            self.status, self.message = end.status, end.message
            yield from self.lines
            self.lines.clear()
        finally:
            self.close()

    def close(self):
        self.limit.cancel()
        if self.gpsim.poll() is None:
            self.gpsim.kill()
        self.gpsim.wait()


def trace(part, work, out):
    """Writes gpsim's trace of the part's run to out, with work as its
    folder: (0, a note or None) where it is whole or ends as the part does,
    (1, the reason) where it cannot go on."""
    try:
        segment = Segment(part, prepare(part, work), work)
    except End as end:
        return end.status, end.message
    out.write(tracefile.HEADER + "\n")
    for line in segment:
        out.write(line + "\n")
    out.flush()
    return segment.status, segment.message


def main():
    parser = argparse.ArgumentParser(description="Prints gpsim's trace of a program.")
    parser.add_argument("--image", required=True)
    parser.add_argument("--part", required=True)
    parser.add_argument("--count", required=True, type=int)
    parser.add_argument("--fosc", required=True, type=int)
    parser.add_argument("--stimulus")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory() as work:
        status, message = trace(Part(args.image, args.part, args.count, args.fosc, args.stimulus),
                                work, sys.stdout)
    if message:
        print(f"{SCRIPT}: {message}", file=sys.stderr)
    sys.exit(status)


if __name__ == "__main__":
    main()
