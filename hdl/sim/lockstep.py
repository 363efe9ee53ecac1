#!/usr/bin/env python3
"""Compares the core's trace with gpsim's line for line, for
hdl/lockstep.sh, which has made the core's trace and checked the command
line: runs gpsim (gpsim_trace.py) for as many instructions, and compares.

Usage: lockstep.py --image IMAGE --part PART --fosc HZ [--stimulus FILE]
                   --count N --case TEXT [--gpsim-trace FILE] CORE

At the first line that differs it prints both lines and the columns that
differ, naming the run (TEXT: the image, the part, the ROM flavour and the
options), and fails; but where gpsim departs from the data sheets
(departures.py), it checks the core's line after the event against the data
sheets instead and ends the comparison there, saying so. --gpsim-trace
keeps gpsim's trace.
"""
import argparse
import dataclasses
import sys
import tempfile

from tracefile import CLRWDT, GPWUF, OPTION, PD, SLEEP, TO, bit
import tracefile
import departures
from departures import DEPARTURES, DIFFER, GOES_ON, POWER_ON, At, Ends, before
import gpsim_trace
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
    summary: str              # the part and the ROM flavour, for the last line
    case: str                 # the run, for a line that differs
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
            say(f"gpsim has no line {i + 1}, on {self.run.case}")
            self.show_line(i)
        elif core is None:
            say(f"the core trace has {len(self.core)} lines, gpsim has {len(self.gpsim)}, "
                f"on {self.run.case}")
        else:
            columns = ""
            for j in range(max(len(core.fields), len(gpsim.fields))):
                if core.fields[j:j + 1] != gpsim.fields[j:j + 1]:
                    columns += " " + (self.names[j] if j < len(self.names) else f"column {j + 1}")
            say(f"instruction {core['n']} (pc {core['pc']}, opcode {core['opcode']}) "
                f"differs in{columns}, on {self.run.case}")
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
                + (" GPWUF=1" if found.gpwuf else "") + f", on {run.case}")
            self.show_line(found.line)
            raise Done(1)
        print(f"{self.start + found.line} instructions match ({run.summary}), then {event}; "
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
                        print(f"{self.start + i} instructions match ({run.summary}), then "
                              f"{found.event} ({departure.letter})")
                        raise Done(0)
                    if found:
                        self.reset(found, departure.letter)
                if found != GOES_ON:
                    self.differ(i)
            self.follow(core)
        print(f"{self.start + len(self.core)} instructions match ({run.summary})")
        raise Done(0)


def make_run(args):
    """What the comparison knows of the part and the program, from the
    command line's arguments."""
    columns = parts.row(args.part)
    found = image.facts(args.image, columns, args.fosc)
    mclr = []
    if args.stimulus and found.mclr_port_pin:
        try:
            changes = stimulus.read(args.stimulus, columns, args.fosc)
        except stimulus.Refused as refused:
            say(str(refused))
            sys.exit(1)
        # MCLR is high where nothing drives it
        mclr = [(change.cycle, 1 if change.level is None else change.level) for change in changes
                if change.pin == found.mclr_port_pin]
    return Run(summary=f"{args.part}, {args.flavour}", case=args.case, vector=int(columns["words"]) - 1,
               wdt=found.wdt_cycles * 1000 + found.wdt_milli, watchdog=found.watchdog,
               gpsim_wdt=columns["gpsim_wdt"], mclr=mclr,
               osccal=None if columns["osccal"] == "-" else int(columns["osccal"], 16),
               own_clock=columns["gpsim_clock"] not in ("-", str(args.fosc)))


def arguments(parser):
    """The arguments of a run that lockstep.py and checkpoint.py share."""
    parser.add_argument("--image", required=True)
    parser.add_argument("--part", required=True)
    parser.add_argument("--fosc", required=True, type=int)
    parser.add_argument("--flavour", required=True, choices=("viewlogic", "stdlogic"))
    parser.add_argument("--stimulus")
    parser.add_argument("--case", required=True, help="the run, as failures name it")


def main():
    parser = argparse.ArgumentParser(description="Compares the core's trace with gpsim's.")
    arguments(parser)
    parser.add_argument("--count", required=True, type=int)
    parser.add_argument("--gpsim-trace")
    parser.add_argument("core")
    args = parser.parse_args()
    run = make_run(args)
    with tempfile.TemporaryDirectory() as work:
        gpsim_path = args.gpsim_trace or f"{work}/gpsim.csv"
        with open(gpsim_path, "w") as out:
            status, message = gpsim_trace.trace(gpsim_trace.Part(
                args.image, args.part, args.count, args.fosc, args.stimulus), work, out)
        if message:
            say(f"gpsim: {message}")
        if status:
            sys.exit(1)
        try:
            Compare(run, gpsim_path, args.core).compare()
        except Done as done:
            sys.exit(done.status)


if __name__ == "__main__":
    main()
