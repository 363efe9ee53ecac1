#!/usr/bin/env python3
"""Compares the core's trace with gpsim's line for line, for
hdl/lockstep.sh, which has made both.

Usage: lockstep.py GPSIM CORE IMAGE PART FLAVOUR FOSC [STIMULUS]

At the first line that differs it prints both lines and the columns that
differ, and fails; but where gpsim departs from the data sheets
(DEPARTURES below), it checks the core's line after the event against the
data sheets instead and ends the comparison there, saying so.
"""
import collections
import dataclasses
import sys
from typing import Callable

from tracefile import CLRWDT, GPWUF, OPTION, PD, SLEEP, TO, bit
import tracefile
import image
import parts
import stimulus

SCRIPT = "lockstep.sh"


class Done(Exception):
    """The comparison ends with this status."""

    def __init__(self, status):
        super().__init__(status)
        self.status = status


def say(message):
    print(f"{SCRIPT}: {message}", file=sys.stderr)


@dataclasses.dataclass
class Run:
    """What the comparison knows of the part and the program."""
    what: str                 # part and flavour, for the last line
    vector: int               # the reset vector
    wdt: int                  # the watchdog's period without the prescaler,
                              # in thousandths of a cycle
    watchdog: bool            # the config word runs the core's watchdog
    gpsim_wdt: str            # what gpsim's watchdog does (parts.tsv)
    mclr: list                # the MCLR pin's changes as (cycle, level)
    osccal: int               # OSCCAL's value at reset, None where no OSCCAL
    own_clock: bool           # gpsim runs the part at another clock than Fosc

    def period(self, option):
        """The watchdog's period under an OPTION value."""
        return (self.wdt << (option & 7) if bit(option, 3) else self.wdt) // 1000


# The core's line before the first: power-on, TO = PD = 1, as if at cycle -1.
Before = collections.namedtuple("Before", "op pc status cycle")
POWER_ON = Before(op=None, pc=None, status=0x18, cycle=-1)


def before(line):
    """What a core's line says to the comparison of the next."""
    return Before(*(line.value(name) for name in ("opcode", "pc", "status", "cycle")))


@dataclasses.dataclass
class At:
    """The first line that differs, index i (0 for the first instruction),
    and what the core's lines before it say."""
    i: int
    core: tracefile.Line      # None where the core's trace has no line i
    gpsim: tracefile.Line     # None where gpsim's has none
    before: Before            # the core's line before
    woke: bool                # that line is a wake-up from a pin change
    timeout_at: int           # the cycle the core's watchdog times out in
    core_lines: list          # the core's trace
    osccal_moved: bool        # a write before gave OSCCAL another value


# What a departure's check finds: the core's line `line` must be the reset
# vector's, in cycle `cycle`, with TO, PD (and GPWUF) as given; or gpsim
# can show nothing more and the comparison ends; or the line is as the
# data sheets say and the comparison goes on; or the lines just differ.
Reset = collections.namedtuple("Reset", "event line cycle to pd gpwuf", defaults=(False,))
Ends = collections.namedtuple("Ends", "event")
GOES_ON = "goes on"
DIFFER = "differ"


@dataclasses.dataclass
class Departure:
    letter: str
    what: str          # what gpsim does
    rule: str          # what the core does, as the data sheets say
    check: Callable    # (Run, At) -> Reset, Ends, DIFFER or None (not this one)


def mclr_low(run, at):
    """MCLR fell after the line before and rose again by this line; or it
    falls as the instruction after this line would start (gpsim's line
    then shows the reset already) and the core's next line is the one
    after the release."""
    if not run.mclr or at.core is None:
        return None
    start = at.core.value("cycle")
    fell, rise = None, -1
    for cycle, level in run.mclr:
        # an instruction that starts before a change and lasts up to it
        # shows the change on its line: two cycles at the most
        if fell is None and level == 0 and at.before.cycle < cycle <= start + 2:
            fell = cycle
        elif fell is not None and level == 1:
            rise = cycle
            break
    if rise < 0:
        return None
    line, last = (at.i, at.before) if fell <= start else (at.i + 1, before(at.core))
    if last.op == SLEEP:
        return Reset("gpsim runs while MCLR is low", line, rise, 1, 0)
    return Reset("gpsim runs while MCLR is low", line, rise, bit(last.status, TO),
                 bit(last.status, PD))


def pin_wakeup(run, at):
    if at.woke:
        return Ends("gpsim runs out of its trace's sight after the wake-up on pin change")
    gpsim = at.gpsim
    if at.core is not None and at.core.value("opcode") == SLEEP and gpsim is not None and \
            bit(gpsim.value("status"), GPWUF):
        # the wake-up comes in the cycle after SLEEP, and gpsim's line of
        # SLEEP shows its reset already
        return Reset("gpsim wakes on pin change in the cycle after SLEEP, its SLEEP line "
                     "after the reset, and then runs out of its trace's sight", at.i + 1,
                     at.core.value("cycle") + 1, 1, 0, gpwuf=True)
    if at.before.op != SLEEP or gpsim is None or gpsim.value("pc") != run.vector or \
            not bit(gpsim.value("status"), GPWUF):
        return None
    if not same_but_tmr0(at):
        return DIFFER
    return Reset("gpsim wakes on pin change and then runs out of its trace's sight",
                 at.i, gpsim.value("cycle"), 1, 0, gpwuf=True)


def timeout_in_sleep(run, at):
    gpsim = at.gpsim
    if at.before.op == SLEEP and run.gpsim_wdt == "resume" and gpsim is not None and \
            gpsim.value("pc") == at.before.pc + 1 and gpsim.value("cycle") >= at.timeout_at - 1:
        return Reset("gpsim wakes from the watchdog after the SLEEP", at.i, gpsim.value("cycle"), 0, 0)
    return None


def tmr0_at_wakeup(run, at):
    if at.before.op == SLEEP and same_but_tmr0(at):
        return Reset("gpsim's TMR0 after the wake-up differs", at.i, at.gpsim.value("cycle"), 0, 0)
    return None


def sleep_cycle(run, at):
    """SLEEP's line, one count of TMR0 ahead of gpsim's and the same but
    for that."""
    if at.core is None or at.core.value("opcode") != SLEEP or not same_but_tmr0(at):
        return None
    return GOES_ON if at.core.value("tmr0") == (at.gpsim.value("tmr0") + 1) & 0xFF else None


def no_watchdog(run, at):
    core = at.core
    if not run.watchdog or run.gpsim_wdt != "none" or core is None or \
            not core.value("cycle") <= at.timeout_at <= core.value("cycle") + 2:
        return None
    if at.before.op == SLEEP:
        return Reset("gpsim has no watchdog to end the sleep", at.i, at.timeout_at, 0, 0)
    if not bit(core.value("status"), TO) and len(at.core_lines) > at.i + 1:
        return Reset("gpsim has no watchdog to reset the part", at.i + 1, at.timeout_at, 0, 1)
    return None


def oscillator(run, at):
    """Where gpsim's clock is not the part's (after OSCCAL took another
    value, and on a part gpsim runs at a clock of its own), the core's
    watchdog times out when the data sheets' period says: its line at the
    reset vector in that cycle, whatever gpsim's lines show."""
    if not (run.watchdog and run.gpsim_wdt != "none" and (at.osccal_moved or run.own_clock)):
        return None
    for j in range(at.i, len(at.core_lines)):
        line = at.core_lines[j]
        if line.value("cycle") >= at.timeout_at:
            sleeping = (at.core_lines[j - 1].value("opcode") if j else None) == SLEEP
            return Reset("gpsim's clock is not the part's", j, at.timeout_at, 0,
                         0 if sleeping else 1)
    return None


def unused_code(run, at):
    """A code gpsim runs as an instruction that no instruction has: the
    core's line holds what its line before does, as after a NOP."""
    if at.core is None or at.i == 0 or not (0x00D <= at.core.value("opcode") <= 0x00F or
                                             0x041 <= at.core.value("opcode") <= 0x05F):
        return None
    kept = [name for name in at.core.names if name not in ("n", "cycle", "pc", "opcode", "tmr0")]
    if any(at.core[name] != at.core_lines[at.i - 1][name] for name in kept):
        return DIFFER
    return Ends(f"gpsim runs the code {at.core['opcode']} as an instruction, the core as a NOP")


def same_but_tmr0(at):
    """Whether the two lines agree in every column but TMR0."""
    if at.core is None or at.gpsim is None or len(at.core.fields) != len(at.gpsim.fields):
        return False
    skip = at.core.names.index("tmr0")
    return all(c == g for j, (c, g) in enumerate(zip(at.core.fields, at.gpsim.fields)) if j != skip)


# Where gpsim 0.31 departs from the data sheets, in the order the checks
# are tried at the first line that differs. The HDL guide's section "Where
# gpsim departs from the data sheets" tells them in prose.
DEPARTURES = [
    Departure("e", "MCLR low: gpsim restarts at the reset vector as MCLR falls and runs while "
                   "it is low (in sleep it shows one line at the reset vector), and restarts "
                   "again as it rises; its 16C5x have no MCLR pin",
              "the part is held in reset while MCLR is low: the core's line after the release "
              "is the reset vector's, in the cycle MCLR rose, with TO and PD as they were (1 "
              "and 0 after a SLEEP)", mclr_low),
    Departure("b", "a wake-up on pin change: gpsim resets to the reset vector in the cycle of "
                   "the change with STATUS 1001 0uuu, as the core does, then runs what its "
                   "trace does not show (a cycle or more go missing)",
              "the core's line at the reset vector, in the cycle of the change, with GPWUF = 1, "
              "TO = 1, PD = 0; its TMR0 kept (t); the comparison ends after that line",
              pin_wakeup),
    Departure("a", "a watchdog timeout in sleep on the 12C50x, 12F50x and 16F505: gpsim goes "
                   "on after the SLEEP, with STATUS 00, instead of resetting",
              "a reset: the core's line is the reset vector's, in the cycle gpsim woke in, "
              "with TO = PD = 0", timeout_in_sleep),
    Departure("t", "TMR0 in sleep: gpsim counts on in sleep (12C50x, 12F50x, 16F505; T0CKI "
                   "edges too), and its 10F20x clears TMR0 at a wake-up",
              "TMR0 stops in sleep and keeps its value at the wake-up: where gpsim's line "
              "after the wake-up differs from the core's in TMR0 alone, the core's line must "
              "be the reset vector's, in gpsim's cycle, with TO = PD = 0", tmr0_at_wakeup),
    Departure("s", "SLEEP's own cycle: gpsim's 16C5x do not count it in TMR0 on the "
                   "instruction clock (its other parts count it, as any instruction's cycle)",
              "TMR0 counts the cycle of SLEEP and stops after it: where the core's SLEEP line "
              "differs from gpsim's in TMR0 alone, one count ahead, the comparison goes on",
              sleep_cycle),
    Departure("c", "no watchdog on the 16C5x: gpsim ignores WDTE, and SLEEP never wakes",
              "the core's watchdog times out at c + P + 1 after the instruction at c that last "
              "started it again (CLRWDT, SLEEP, an OPTION write that changes its ratio, "
              "power-on at 0, a timeout), and resets with TO = 0, and PD = 0 in sleep",
              no_watchdog),
    Departure("u", "codes no instruction has: gpsim runs 0x00D to 0x00F as TRIS and 0x041 to "
                   "0x05F as CLRW",
              "every such code runs as a NOP: the core's line holds what the line before does "
              "(but TMR0), and the comparison ends there", unused_code),
    Departure("o", "gpsim's clock, and with it the watchdog's period in instruction cycles, "
                   "is not the part's: a write to OSCCAL that changes its value changes it (a "
                   "program that copies W to OSCCAL from an image without the calibration word "
                   "writes 0), and gpsim runs its 10F200 at 7,984,375 Hz whatever its frequency "
                   "command says",
              "the watchdog's period is 18 ms at the part's Fosc, whatever OSCCAL holds: the "
              "core's watchdog times out at c + P + 1 after the instruction at c that last "
              "started it again, and the comparison ends at the core's line at the reset "
              "vector then", oscillator),
    Departure("r", "in its run mode gpsim works TMR0 out only as it is read: where TMR0 stops "
                   "counting (an OPTION write, a reset) it loses the counts since TMR0 was last "
                   "read, and counts on from there",
              "TMR0 keeps its count; not a departure of the line by line trace, which reads TMR0 "
              "before every instruction: the comparison at checkpoints (checkpoint.py) reads it "
              "at the start of each instruction where it may stop", None),
]


class Compare:
    """The comparison of two traces. Where they start after reset, start
    says how many instructions ran before, and follow() has taken the
    core's lines before theirs."""

    def __init__(self, run, gpsim_path, core_path, start=0):
        self.run = run
        self.start = start
        gnames, self.gpsim = tracefile.read(gpsim_path)
        self.names, self.core = tracefile.read(core_path)
        self.headers = (",".join(gnames), ",".join(self.names))
        self.last, self.woke, self.moved = POWER_ON, False, False
        self.osccal = run.osccal
        self.clear = 0               # power-on starts the watchdog, as if in cycle 0
        self.option = 0xFF           # OPTION at reset

    def timeout_at(self):
        """The cycle the core's watchdog times out in, as the lines so far
        leave it."""
        return self.clear + self.run.period(self.option) + 1

    def follow(self, core):
        """Takes the core's line: what it leaves of the watchdog, OPTION and
        OSCCAL, and the line before the next."""
        run = self.run
        op, pc, cycle = core.value("opcode"), core.value("pc"), core.value("cycle")
        status, option = core.value("status"), core.value("option")
        timeout_at = self.timeout_at()
        # What starts the watchdog again: CLRWDT, SLEEP, an OPTION write
        # that changes its period, and a reset by the watchdog or a
        # wake-up (as if in the cycle before the reset vector's).
        if op in (SLEEP, CLRWDT) or (op == OPTION and run.period(option) != run.period(self.option)):
            self.clear = cycle
        self.woke = self.last.op == SLEEP and pc == run.vector and bit(status, GPWUF)
        if pc == run.vector and (cycle >= timeout_at - 1 or self.woke):
            self.clear = cycle - 1
        self.option = option
        if self.osccal is not None:
            self.moved = self.moved or core.value("r5") != self.osccal
            self.osccal = core.value("r5")
        self.last = before(core)

    def line(self, lines, i):
        return lines[i] if i < len(lines) else None

    def show(self, core, gpsim):
        say("  core:  " + (core if core is not None else "(no line)"))
        say("  gpsim: " + (gpsim if gpsim is not None else "(no line)"))

    def show_line(self, i):
        core, gpsim = self.line(self.core, i), self.line(self.gpsim, i)
        self.show(core and core.text, gpsim and gpsim.text)

    def differ(self, i):
        core, gpsim = self.line(self.core, i), self.line(self.gpsim, i)
        if gpsim is None:
            say(f"gpsim has no line {i + 1}")
            self.show_line(i)
        elif core is None:
            say(f"the core trace has {len(self.core)} lines, gpsim has {len(self.gpsim)}")
        else:
            columns = ""
            for j in range(max(len(core.fields), len(gpsim.fields))):
                if core.fields[j:j + 1] != gpsim.fields[j:j + 1]:
                    columns += " " + (self.names[j] if j < len(self.names) else f"column {j + 1}")
            say(f"instruction {core['n']} (pc {core['pc']}, opcode {core['opcode']}) "
                f"differs in{columns}")
            self.show_line(i)
        raise Done(1)

    def reset(self, found, letter):
        """The core's line must be the reset vector's, as found says."""
        run, core = self.run, self.line(self.core, found.line)
        event = f"{found.event} ({letter})"
        if core is None or core.value("pc") != run.vector or core.value("cycle") != found.cycle or \
                bit(core.value("status"), TO) != found.to or \
                bit(core.value("status"), PD) != found.pd or \
                (found.gpwuf and not bit(core.value("status"), GPWUF)):
            say(f"{event}: the core's next line must start at the reset vector {run.vector:03x} "
                f"in cycle {found.cycle} with TO={found.to} PD={found.pd}"
                + (" GPWUF=1" if found.gpwuf else ""))
            self.show_line(found.line)
            raise Done(1)
        print(f"{self.start + found.line} instructions match ({run.what}), then {event}; "
              "the core resets as the data sheets say")
        raise Done(0)

    def compare(self):
        run = self.run
        if self.headers[0] != self.headers[1]:
            say("the headers differ")
            self.show(self.headers[1], self.headers[0])
            raise Done(1)
        for i in range(max(len(self.core), len(self.gpsim))):
            core, gpsim = self.line(self.core, i), self.line(self.gpsim, i)
            if core is None or gpsim is None or core.text != gpsim.text:
                at = At(i, core, gpsim, self.last, self.woke, self.timeout_at(), self.core,
                        self.moved)
                for departure in DEPARTURES:
                    found = departure.check(run, at) if departure.check else None
                    if found in (DIFFER, GOES_ON):
                        break
                    if isinstance(found, Ends):
                        print(f"{self.start + i} instructions match ({run.what}), then "
                              f"{found.event} ({departure.letter})")
                        raise Done(0)
                    if found:
                        self.reset(found, departure.letter)
                if found != GOES_ON:
                    self.differ(i)
            self.follow(core)
        print(f"{self.start + len(self.core)} instructions match ({run.what})")
        raise Done(0)


def make_run(path, part, flavour, fosc, stimulus_path):
    """What the comparison knows of the part and the program at path, run
    at oscillator frequency fosc."""
    columns = parts.row(part)
    found = image.facts(path, columns, fosc)
    image.note(SCRIPT, found)
    mclr = []
    if stimulus_path and found.held:
        try:
            changes = stimulus.read(stimulus_path, columns)
        except stimulus.Refused as refused:
            say(str(refused))
            sys.exit(1)
        mclr = [(change.cycle, change.level) for change in changes if change.pin == found.held]
    return Run(what=f"{part}, {flavour}", vector=int(columns["words"]) - 1,
               wdt=found.wdt_cycles * 1000 + found.wdt_milli, watchdog=found.watchdog,
               gpsim_wdt=columns["gpsim_wdt"], mclr=mclr,
               osccal=None if columns["osccal"] == "-" else int(columns["osccal"], 16),
               own_clock=columns["gpsim_clock"] not in ("-", str(fosc)))


def main():
    gpsim_path, core_path, path, part, flavour, fosc = sys.argv[1:7]
    stimulus_path = sys.argv[7] if len(sys.argv) > 7 else None
    run = make_run(path, part, flavour, int(fosc), stimulus_path)
    try:
        Compare(run, gpsim_path, core_path).compare()
    except Done as done:
        sys.exit(done.status)


if __name__ == "__main__":
    main()
