#!/usr/bin/env python3
"""Compares the core's trace with gpsim's line for line, for
hdl/lockstep.sh, which has made the core's trace (and its pins, whose
latches a resync needs) and checked the command line: runs gpsim
(gpsim_trace.py) and compares, N instructions in all.

Usage: lockstep.py --image IMAGE --part PART --flavour FLAVOUR --fosc HZ
                   [--stimulus FILE] --case TEXT --count N --pins PINS
                   [--gpsim-trace FILE] CORE

At the first line that differs it prints both lines and the columns that
differ, naming the run (TEXT: the image, the part, the ROM flavour and the
options), and fails. Where gpsim departs from the data sheets
(departures.py), it checks the core's line there against the data sheets
instead, gives gpsim the core's state after it (a new gpsim session from
there), and goes on: the last line says how many instructions matched and
each departure gpsim made. --gpsim-trace keeps gpsim's lines that agree
with the core's.
"""
import argparse
import dataclasses
import sys
import tempfile

from tracefile import CLRWDT, GPWUF, OPTION, PD, SLEEP, TO, bit
import tracefile
import departures
from departures import DEPARTURES, DIFFER, GOES_ON, POWER_ON, At, Follows, Reset, before
import gpsim_trace
import image
import parts
import pinwave
import stimulus

SCRIPT = "lockstep.sh"
RETLW, CALL = 0x800, 0x900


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
    tris_reset: tuple         # the TRIS of ports 5, 6, 7 as a reset leaves them

    def period(self, option):
        """The watchdog's period under an OPTION value."""
        return (self.wdt << (option & 7) if bit(option, 3) else self.wdt) // 1000


@dataclasses.dataclass
class Unknown:
    """What gpsim was not given at its last start from the core's state,
    until the program makes it known again (departures.py: w, k, p, g)."""
    watchdog: bool = False    # its count, until CLRWDT, SLEEP or a new ratio
    stack: tuple = (True, True)  # each level pushed since then
    prescaler: bool = False   # its count on TMR0, until TMR0 or OPTION changes it
    tmr0_until: int = -1      # the cycle from which gpsim's TMR0 counts as the core's
    returned: bool = False    # the last RETLW returned to a level it was not given
    returned_to: int = 0      # where, as the core's lines pushed it


class Compare:
    """The comparison of the core's lines with gpsim's. gpsim gives the
    lines from the core's first on; give(j) gives gpsim's lines after core
    line j, from a new session started from the core's state there. ran:
    the instructions before the first line; follow() takes lines before it.
    failing() says what a failure's message comes after, if anything;
    matched(line) takes each gpsim line that agrees with the core's."""

    def __init__(self, run, names, core, gpsim, give, ran=0, failing=lambda: None,
                 matched=lambda line: None):
        self.run, self.names, self.core, self.give, self.ran = run, names, core, give, ran
        self.failing, self.matched = failing, matched
        self.gpsim = iter(gpsim)
        self.last, self.woke, self.moved = POWER_ON, False, False
        self.osccal = run.osccal
        self.clear = 0               # power-on starts the watchdog, as if in cycle 0
        self.option = 0xFF           # OPTION at reset
        self.stack = [0, 0]          # the core's, as its lines leave it
        self.fsr = 0                 # FSR as the line before leaves it
        self.unknown = Unknown()
        self.departed = []           # (letter, cycle) of each departure followed

    def timeout_at(self):
        """The cycle the core's watchdog times out in, as the lines so far
        leave it."""
        return self.clear + self.run.period(self.option) + 1

    def follow(self, core):
        """Takes the core's line: what it leaves of the watchdog, OPTION,
        OSCCAL, the stack and what gpsim does not know, and the line before
        the next."""
        run, unknown = self.run, self.unknown
        op, pc, cycle = core.value("opcode"), core.value("pc"), core.value("cycle")
        status, option = core.value("status"), core.value("option")
        timeout_at = self.timeout_at()
        # What starts the watchdog again: CLRWDT, SLEEP, an OPTION write
        # that changes its period, and a reset by the watchdog or a
        # wake-up (as if in the cycle before the reset vector's).
        if op in (SLEEP, CLRWDT) or (op == OPTION and run.period(option) != run.period(self.option)):
            self.clear = cycle
            unknown.watchdog = False
        self.woke = self.last.op == SLEEP and pc == run.vector and bit(status, GPWUF)
        if pc == run.vector and (cycle >= timeout_at - 1 or self.woke):
            self.clear = cycle - 1
        if (op == OPTION and (option ^ self.option) & 0x3F) or tracefile.writes(op, self.fsr) == 1:
            unknown.prescaler = False
        self.option = option
        unknown.returned = False
        if RETLW <= op < CALL:
            unknown.returned, unknown.returned_to = not unknown.stack[0], self.stack[0]
            self.stack, unknown.stack = [self.stack[1]] * 2, (unknown.stack[1],) * 2
        elif CALL <= op < 0xA00:
            self.stack = [(pc + 1) & run.vector, self.stack[0]]
            unknown.stack = (True, unknown.stack[0])
        if self.osccal is not None:
            self.moved = self.moved or core.value("r5") != self.osccal
            self.osccal = core.value("r5")
        self.fsr = core.value("fsr")
        self.last = before(core)

    def same(self, core, gpsim):
        """Whether the lines agree, but for what gpsim does not know."""
        if gpsim is None or core.text == gpsim.text:
            return gpsim is not None
        skip_tmr0 = self.unknown.prescaler or core.value("cycle") < self.unknown.tmr0_until
        return skip_tmr0 and len(core.fields) == len(gpsim.fields) and all(
            c == g for name, c, g in zip(self.names, core.fields, gpsim.fields) if name != "tmr0")

    def show(self, core, gpsim):
        say("  core:  " + (core.text if core is not None else "(no line)"))
        say("  gpsim: " + (gpsim.text if gpsim is not None else "(no line)"))

    def differ(self, i, gpsim):
        self.failing()
        core = self.core[i] if i < len(self.core) else None
        if gpsim is None:
            say(f"gpsim has no line {self.ran + i + 1}, on {self.run.case}")
        elif core is None:
            say(f"the core's trace ends after {self.ran + len(self.core)} lines, gpsim's goes on, "
                f"on {self.run.case}")
        else:
            columns = " ".join(name for name, c, g in zip(self.names, core.fields, gpsim.fields)
                               if c != g)
            say(f"instruction {core['n']} (pc {core['pc']}, opcode {core['opcode']}) "
                f"differs in {columns}, on {self.run.case}")
        self.show(core, gpsim)
        raise Done(1)

    def reset(self, found, letter):
        """The core's line must be the reset vector's, as found says."""
        run = self.run
        core = self.core[found.line] if found.line < len(self.core) else None
        if core is None or core.value("pc") != run.vector or core.value("cycle") != found.cycle or \
                bit(core.value("status"), TO) != found.to or \
                bit(core.value("status"), PD) != found.pd or \
                (found.gpwuf and not bit(core.value("status"), GPWUF)):
            self.failing()
            say(f"{found.event} ({letter}): the core's line must start at the reset vector "
                f"{run.vector:03x} in cycle {found.cycle} with TO={found.to} PD={found.pd}"
                + (" GPWUF=1" if found.gpwuf else "") + f", on {run.case}")
            self.show(core, None)
            raise Done(1)
        wrong = self.reset_state(core, self.core[found.line - 1] if found.line else None)
        if wrong:
            self.failing()
            say(f"{found.event} ({letter}): the core's line at the reset vector shows {wrong} "
                f"otherwise than the data sheets' reset leaves it, on {run.case}")
            self.show(core, None)
            raise Done(1)

    def reset_state(self, line, before):
        """What the core's line at the reset vector shows otherwise than a
        reset leaves it, as the data sheets say (OPTION all ones, every TRIS
        ones for the port's pins, the page bits 0; W, FSR and the RAM as the
        line before left them), but what the instruction there writes."""
        op, run = line.value("opcode"), self.run
        written = tracefile.writes(op, self.fsr)
        wrong = []
        if op != OPTION and line.value("option") != 0xFF:
            wrong.append("option")
        if not 0x005 <= op <= 0x007:
            wrong += [f"tris{port}" for port, ones in zip((5, 6, 7), run.tris_reset)
                      if line.value(f"tris{port}") != ones]
        if written != 3 and line.value("status") & 0x60:
            wrong.append("the page bits")
        if before is not None:
            if not tracefile.writes_w(op) and line["w"] != before["w"]:
                wrong.append("w")
            if written != 4 and line["fsr"] != before["fsr"]:
                wrong.append("fsr")
            if written is None and line["ram"] != before["ram"]:
                wrong.append("ram")
        return " ".join(wrong)

    def next_gpsim(self):
        text = next(self.gpsim, None)
        return None if text is None else tracefile.Line(text, self.names)

    def resync(self, j):
        """gpsim from the core's state after its line j on; what the new
        session cannot be given is unknown until the program shows it."""
        self.gpsim = iter(self.give(j))
        line = self.core[j + 1] if j + 1 < len(self.core) else None
        option = self.core[j].value("option")
        self.unknown = Unknown(watchdog=True, stack=(False, False), prescaler=not bit(option, 3),
                               tmr0_until=line.value("cycle") + 3 if line else -1)

    def compare(self):
        """Compares every line; returns the number of lines compared."""
        i = 0
        given = None                 # the core's line after which gpsim was given its state
        gpsim = self.next_gpsim()
        while i < len(self.core):
            core = self.core[i]
            if self.same(core, gpsim):
                self.matched(gpsim)
                self.follow(core)
                i += 1
                gpsim = self.next_gpsim()
                continue
            at = At(i, core, gpsim, self.last, self.woke, self.timeout_at(), self.core,
                    self.moved, self.unknown)
            for departure in DEPARTURES:
                found = departure.check(self.run, at) if departure.check else None
                if found is not None:
                    break
            if found == GOES_ON:
                self.departed.append((departure.letter, core.value("cycle")))
                self.follow(core)
                i += 1
                gpsim = self.next_gpsim()
                continue
            # a departure that gives gpsim the state before this line again,
            # where gpsim was given it there already, cannot be it
            if not isinstance(found, (Reset, Follows)) or (found.line < i and found.line == given):
                self.differ(i, gpsim)
            if isinstance(found, Reset):
                self.reset(found, departure.letter)
            self.departed.append((departure.letter, self.core[min(found.line, len(self.core) - 1)]
                                  .value("cycle")))
            for line in self.core[i:found.line + 1]:
                self.follow(line)
            i = found.line + 1
            if i < len(self.core):
                self.resync(found.line)
                given = found.line
                gpsim = self.next_gpsim()
            else:
                gpsim = None        # followed to the core's last line
        if gpsim is not None:
            self.differ(i, gpsim)
        return i



def departures_said(departed):
    """What the departures followed were, [(letter, cycle)], for the last
    line."""
    if not departed:
        return ""
    shown = ", ".join(f"{letter} at cycle {cycle}" for letter, cycle in departed[:6])
    more = f" and {len(departed) - 6} more" if len(departed) > 6 else ""
    times = "once" if len(departed) == 1 else f"{len(departed)} times"
    return f"; gpsim departed {times} ({shown}{more}), each followed as the data sheets say"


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
    return Run(summary=f"{args.part}, {args.flavour}", case=args.case,
               vector=int(columns["words"]) - 1,
               wdt=found.wdt_cycles * 1000 + found.wdt_milli, watchdog=found.watchdog,
               gpsim_wdt=columns["gpsim_wdt"], mclr=mclr,
               osccal=None if columns["osccal"] == "-" else int(columns["osccal"], 16),
               own_clock=columns["gpsim_clock"] not in ("-", str(args.fosc)),
               tris_reset=tuple(int(columns[f"pins{port}"], 16) or 0xFF for port in (5, 6, 7)))


def start_after(columns, line, following, latches):
    """The state gpsim starts from after a core line, the next instruction
    being following's, with the port latches from the core's pins."""
    ram = line["ram"]
    osccal = line.value("r5") if columns["osccal"] != "-" else None
    return gpsim_trace.Start(
        lines=line.value("n"), cycle=following.value("cycle"), pc=following.value("pc"),
        w=line.value("w"), fsr=line.value("fsr"), status=line.value("status"),
        option=line.value("option"), tmr0=line.value("tmr0"),
        tris=[line.value(f"tris{port}") for port in (5, 6, 7)], latches=latches, osccal=osccal,
        ram=[int(ram[k:k + 2], 16) for k in range(0, len(ram), 2)])


class Latches:
    """The core's port latches over time, from its pins file."""

    def __init__(self, path):
        self.lines = pinwave.read(path)

    def at(self, cycle):
        """The latches of ports 5, 6 and 7 as the cycle starts."""
        found = self.lines[0][4]
        for line in self.lines:
            if line[0] > cycle:
                break
            found = line[4]
        return [found[port] for port in (5, 6, 7)]


def arguments(parser):
    """The arguments of a run that lockstep.py and checkpoint.py share."""
    parser.add_argument("--image", required=True)
    parser.add_argument("--part", required=True)
    parser.add_argument("--flavour", required=True, choices=("viewlogic", "stdlogic"))
    parser.add_argument("--fosc", required=True, type=int)
    parser.add_argument("--stimulus")
    parser.add_argument("--case", required=True, help="the run, as failures name it")


def ending(run, core, count):
    """The last line's words after the number: where the core's trace
    ends before N, how the part ends."""
    if len(core) >= count or not core:
        return ""
    if run.mclr and run.mclr[-1][1] == 0:
        return f", then from cycle {run.mclr[-1][0]} MCLR stays low: all {count} compared"
    return (f", then from cycle {core[-1].value('cycle')} the part sleeps with nothing left to "
            f"wake it: all {count} compared")


def main():
    parser = argparse.ArgumentParser(description="Compares the core's trace with gpsim's.")
    arguments(parser)
    parser.add_argument("--count", required=True, type=int)
    parser.add_argument("--pins", required=True, help="the core's pins, for its latches")
    parser.add_argument("--gpsim-trace")
    parser.add_argument("core")
    args = parser.parse_args()
    run = make_run(args)
    names, core = tracefile.read(args.core)
    if ",".join(names) != tracefile.HEADER:
        say(f"the core's trace has the header {','.join(names)}")
        sys.exit(1)
    latches = Latches(args.pins)
    columns = parts.row(args.part)
    kept = open(args.gpsim_trace, "w") if args.gpsim_trace else None
    with tempfile.TemporaryDirectory() as work:
        part = gpsim_trace.Part(args.image, args.part, args.count, args.fosc, args.stimulus)
        try:
            filled = gpsim_trace.prepare(part, work)
        except gpsim_trace.End as end:
            say(end.message)
            sys.exit(end.status)
        segments = []

        def session(part):
            part.setup()
            segment = gpsim_trace.Segment(part, filled, work)
            segments.append(segment)
            yield from segment
            if segment.status:
                say(f"gpsim: {segment.message}")
                raise Done(1)

        def give(j):
            if segments:
                segments[-1].close()
            start = start_after(columns, core[j], core[j + 1], latches.at(core[j + 1].value("cycle")))
            return session(gpsim_trace.Part(args.image, args.part, args.count, args.fosc,
                                            args.stimulus, start))

        if kept:
            kept.write(tracefile.HEADER + "\n")
        compare = Compare(run, names, core, session(part), give,
                          matched=lambda line: kept and kept.write(line.text + "\n"))
        try:
            compared = compare.compare()
        except Done as done:
            sys.exit(done.status)
        finally:
            for segment in segments:
                segment.close()
            if kept:
                kept.close()
    print(f"{compared} instructions match ({run.summary}){ending(run, core, args.count)}"
          f"{departures_said(compare.departed)}")


if __name__ == "__main__":
    main()
