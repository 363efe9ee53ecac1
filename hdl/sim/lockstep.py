#!/usr/bin/env python3
"""Compares the core's trace with gpsim's line for line, for
hdl/lockstep.sh, which has made both.

Usage: lockstep.py GPSIM CORE IMAGE PART FLAVOUR [STIMULUS]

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
    wdt: float                # the watchdog's period without the prescaler
    watchdog: bool            # the config word runs the core's watchdog
    gpsim_wdt: str            # what gpsim's watchdog does (parts.tsv)
    mclr: list                # the MCLR pin's changes as (cycle, level)

    def period(self, option):
        """The watchdog's period under an OPTION value."""
        return int(self.wdt * 2 ** (option & 7) if bit(option, 3) else self.wdt)


# The core's line before the first: power-on, TO = PD = 1, as if at cycle -1.
Before = collections.namedtuple("Before", "op pc status cycle")
POWER_ON = Before(op=None, pc=None, status=0x18, cycle=-1)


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
    core_lines: int           # the lines of the core's trace


# What a departure's check finds: the core's line `line` must be the reset
# vector's, in cycle `cycle`, with TO, PD (and GPWUF) as given; or gpsim
# can show nothing more and the comparison ends; or the lines just differ.
Reset = collections.namedtuple("Reset", "event line cycle to pd gpwuf", defaults=(False,))
Ends = collections.namedtuple("Ends", "event")
DIFFER = "differ"


@dataclasses.dataclass
class Departure:
    letter: str
    what: str          # what gpsim does
    rule: str          # what the core does, as the data sheets say
    check: Callable    # (Run, At) -> Reset, Ends, DIFFER or None (not this one)


def mclr_low(run, at):
    """MCLR fell after the line before and rose again by this line."""
    if not run.mclr or at.core is None:
        return None
    fell, rise = False, -1
    for cycle, level in run.mclr:
        if not fell and level == 0 and at.before.cycle < cycle <= at.core.value("cycle"):
            fell = True
        elif fell and level == 1:
            rise = cycle
            break
    if rise < 0:
        return None
    if at.before.op == SLEEP:
        return Reset("gpsim runs while MCLR is low", at.i, rise, 1, 0)
    return Reset("gpsim runs while MCLR is low", at.i, rise, bit(at.before.status, TO),
                 bit(at.before.status, PD))


def pin_wakeup(run, at):
    if at.woke:
        return Ends("gpsim runs out of its trace's sight after the wake-up on pin change")
    gpsim = at.gpsim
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


def no_watchdog(run, at):
    core = at.core
    if not run.watchdog or run.gpsim_wdt != "none" or core is None or \
            not core.value("cycle") <= at.timeout_at <= core.value("cycle") + 2:
        return None
    if at.before.op == SLEEP:
        return Reset("gpsim has no watchdog to end the sleep", at.i, at.timeout_at, 0, 0)
    if not bit(core.value("status"), TO) and at.core_lines > at.i + 1:
        return Reset("gpsim has no watchdog to reset the part", at.i + 1, at.timeout_at, 0, 1)
    return None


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
    Departure("c", "no watchdog on the 16C5x: gpsim ignores WDTE, and SLEEP never wakes",
              "the core's watchdog times out at c + P + 1 after the instruction at c that last "
              "started it again (CLRWDT, SLEEP, an OPTION write that changes its ratio, "
              "power-on at -1, a timeout), and resets with TO = 0, and PD = 0 in sleep",
              no_watchdog),
    Departure("o", "a write to OSCCAL that changes its value changes gpsim's clock, and with it "
                   "the watchdog's period in instruction cycles",
              "OSCCAL does not change the clock; not compared: the tests do not write OSCCAL",
              None),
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
        self.gnames, self.gpsim = tracefile.read(gpsim_path)
        self.names, self.core = tracefile.read(core_path)
        with open(gpsim_path) as gpsim, open(core_path) as core:
            self.headers = (gpsim.readline().rstrip("\n"), core.readline().rstrip("\n"))
        self.before, self.woke = POWER_ON, False
        self.clear = -1              # power-on starts the watchdog
        self.option = 0xFF           # OPTION at reset

    def timeout_at(self):
        """The cycle the core's watchdog times out in, as the lines so far
        leave it."""
        return self.clear + self.run.period(self.option) + 1

    def follow(self, core):
        """Takes the core's line: what it leaves of the watchdog and OPTION,
        and the line before the next."""
        run = self.run
        op, pc, cycle = core.value("opcode"), core.value("pc"), core.value("cycle")
        status, option = core.value("status"), core.value("option")
        timeout_at = self.timeout_at()
        # What starts the watchdog again: CLRWDT, SLEEP, an OPTION write
        # that changes its period, and a reset by the watchdog or a
        # wake-up (as if in the cycle before the reset vector's).
        if op in (SLEEP, CLRWDT) or (op == OPTION and run.period(option) != run.period(self.option)):
            self.clear = cycle
        self.woke = self.before.op == SLEEP and pc == run.vector and bit(status, GPWUF)
        if pc == run.vector and (cycle >= timeout_at - 1 or self.woke):
            self.clear = cycle - 1
        self.option = option
        self.before = Before(op, pc, status, cycle)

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
                at = At(i, core, gpsim, self.before, self.woke, self.timeout_at(), len(self.core))
                for departure in DEPARTURES:
                    found = departure.check(run, at) if departure.check else None
                    if found == DIFFER:
                        break
                    if isinstance(found, Ends):
                        print(f"{self.start + i} instructions match ({run.what}), then "
                              f"{found.event} ({departure.letter})")
                        raise Done(0)
                    if found:
                        self.reset(found, departure.letter)
                self.differ(i)
            self.follow(core)
        print(f"{self.start + len(self.core)} instructions match ({run.what})")
        raise Done(0)


def make_run(path, part, flavour, stimulus_path):
    """What the comparison knows of the part and the program IMAGE."""
    columns = parts.row(part)
    found = image.facts(path, columns)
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
               wdt=float(columns["wdt"]), watchdog=found.watchdog,
               gpsim_wdt=columns["gpsim_wdt"], mclr=mclr)


def main():
    gpsim_path, core_path, path, part, flavour = sys.argv[1:6]
    stimulus_path = sys.argv[6] if len(sys.argv) > 6 else None
    run = make_run(path, part, flavour, stimulus_path)
    try:
        Compare(run, gpsim_path, core_path).compare()
    except Done as done:
        sys.exit(done.status)


if __name__ == "__main__":
    main()
