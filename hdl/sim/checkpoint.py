#!/usr/bin/env python3
"""Compares the compiled core with gpsim at checkpoints, for
hdl/lockstep.sh --fast --checkpoint K, which has built the compiled core,
written its program words and checked the command line.

Usage: checkpoint.py --image IMAGE --part PART --flavour FLAVOUR --fosc HZ
                     [--stimulus FILE] --case TEXT --core CORE --words WORDS
                     [--core-option OPTION]... --every K --cycles N

CORE, the compiled core (hdl/fast/fast_main.cpp), runs from WORDS with the
options given (the stimulus, the fetch, the watchdog) and gives the records:
the state at the first instruction boundary at or after every Kth cycle up
to cycle N, the instructions that ran before it, the cycle, pc and opcode
of the instruction that starts there, then the state it starts from. gpsim runs
in its run mode from one checkpoint to the next, command by command: a
cycle breakpoint at the cycle before the boundary stops it at the boundary,
where the core is, and the state it shows there must be the core's (its
TRIS where gpsim has a symbol for it; the trace follows the TRIS
instructions for the others). gpsim stops a run at every reset, and runs
again. In its run mode gpsim works TMR0 out only as it is read: where
TMR0 stops counting (an OPTION write, a reset) it loses the counts since
it was read last. It is read there too, at the "sync,CYCLE" lines of
RECORDS, the start of each OPTION instruction and of each instruction a
reset ends, as the line by line trace reads it before every
instruction.

At the first checkpoint that differs, both run once more, traced line by
line over the stretch from the checkpoint before (the core with
--from, gpsim from a cycle breakpoint there), and lockstep.py's comparison,
with gpsim's departures from the data sheets (departures.py), names the
first instruction that differs, or the departure that ends the comparison,
with its status. The core's lines of the longest watchdog period before the
stretch give the comparison what it knows of the watchdog and the line
before.
"""
import argparse
import signal
import subprocess
import sys
import tempfile
import threading

import tracefile
import gpsim_trace
import lockstep
from gpsim_trace import End
from lockstep import say


class Snapshot(gpsim_trace.Reader):
    """Reads gpsim's output into the state of each stop, in the trace's
    columns from cycle on."""

    def __init__(self, part):
        super().__init__(part, None, None)
        self.stop = None
        self.stopped = None

    def record(self, cycles):
        self.stopped = cycles
        op = self.part.rom.get(self.pc, 0)
        self.stop = [str(cycles), f"{self.pc:03x}", f"{op:03x}"] + self.state_fields(self.state.status)


class Stretch(gpsim_trace.Reader):
    """gpsim_trace's reader, which asks gpsim for each record, from a stop
    of gpsim's run on: its first record is the state there, and its lines
    are numbered on from the instructions that ran before, with the TRIS
    they left."""

    def __init__(self, part, out, send, lines, tris):
        super().__init__(part, out, send)
        self.lines = lines
        self.tracked = tris


class Session:
    """gpsim, started from the part's script start and lines more there
    (what gpsim takes from no other place than a script: macros), then
    given its commands one stop at a time."""

    def __init__(self, part, filled, work, name, more=()):
        start = f"{work}/{name}.stc"
        with open(start, "w") as script:
            script.write("\n".join(part.start(filled) + list(more)) + "\n")
        self.part = part
        self.gpsim = subprocess.Popen(
            ["stdbuf", "-oL", "gpsim", "-i", "-S", "disable", "-I", start],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            errors="replace", preexec_fn=gpsim_trace.die_with_parent)
        self.cycles = 0

    def send(self, commands):
        self.gpsim.stdin.write("\n".join(commands) + "\n")
        self.gpsim.stdin.flush()

    def read(self, reader):
        """Feeds gpsim's output to reader up to the end of a record."""
        reader.stopped = None
        for text in self.gpsim.stdout:
            reader.feed(text.rstrip("\n"))
            if reader.stopped is not None:
                self.cycles = reader.stopped
                return
        raise End(1, "gpsim ended")

    def stop_at(self, cycle, reader, show=None):
        """Runs gpsim to the instruction boundary at cycle; reader reads the
        state where it stops, there or past it, as show shows it (the
        part's whole state by default)."""
        show = show or self.part.show()
        if cycle <= self.cycles:
            return                # gpsim is there, or past it: the state says so
        if cycle - 1 > self.cycles:
            self.send([f"break c {cycle - 1}"])
            step = ["run"]
        else:
            step = ["step"]       # one instruction from the boundary before
        while True:
            last = self.cycles
            self.send(step + show)
            self.read(reader)
            if self.cycles >= cycle or step == ["step"] or self.cycles == last:
                return
            # a reset ended the run before the breakpoint: run again

    def close(self):
        if self.gpsim.poll() is None:
            self.gpsim.kill()
        self.gpsim.wait()


def fields_of(line):
    """A record's columns from cycle to ram."""
    return line.fields[1:]


def differing(names, core, gpsim, tracked):
    """The columns in which a core record and gpsim's stop differ, but the
    TRIS that gpsim shows none of."""
    skip = {f"tris{5 + i}" for i, symbol in enumerate(tracked) if symbol == "track"}
    skip.add("opcode")
    return [name for name, c, g in zip(names[1:], core, gpsim) if c != g and name not in skip]


def run_core(args, options, count, path):
    """Runs the compiled core with the options given for count (its N) into
    path."""
    with open(path, "w") as out:
        if subprocess.run([args.core, *args.core_option, *options, args.words, str(count)],
                          stdout=out).returncode:
            raise End(1, "the compiled core failed")


def trace_core(args, start, count, path):
    """The core's trace of instructions 1 to count, from those starting at
    cycle start on, into path."""
    run_core(args, ["--from", str(start)] if start > 0 else [], count, path)


def first_cycle(path):
    """The cycle of a trace file's first line."""
    with open(path) as trace:
        trace.readline()
        first = trace.readline()
    return int(first.split(",", 2)[1]) if first else 0


def context_lines(path, start, out=None):
    """The lines of a trace file of instructions that start before cycle
    start, one at a time; those after go to out."""
    with open(path) as trace:
        names = trace.readline().rstrip("\n").split(",")
        for text in trace:
            line = tracefile.Line(text.rstrip("\n"), names)
            if line.value("cycle") < start:
                yield line
            elif out:
                out.write(text)
            else:
                return


def stretch(args, run, records, m, filled, work):
    """The comparison line by line from the checkpoint before record m (or
    reset) to just past it; exits with its status."""
    before = records[m - 1] if m > 0 else None
    start = before.value("cycle") if before else 0
    ran = before.value("n") if before else 0
    count = records[m].value("n") + 2
    # the longest watchdog period: PSA = 1, 1:128
    window = run.period(0x0F) + 2
    all_path, core_path, gpsim_path = f"{work}/all.csv", f"{work}/core.csv", f"{work}/gpsim.csv"
    context = max(0, start - window)
    trace_core(args, context, count, all_path)
    if context > 0 and first_cycle(all_path) >= start:
        # a sleep longer than the window before: the line before is older
        trace_core(args, 0, count, all_path)
    with open(core_path, "w") as out:
        out.write(tracefile.HEADER + "\n")
        for line in context_lines(all_path, start, out):
            pass

    part = gpsim_trace.Part(args.image, args.part, count, args.fosc, args.stimulus)
    part.setup()
    tris = [int(before[f"tris{port}"], 16) if before else part.tracked[port - 5]
            for port in (5, 6, 7)]
    with open(gpsim_path, "w") as out:
        out.write(tracefile.HEADER + "\n")
        session = Session(part, filled, work, "stretch", part.macros())
        limit = threading.Timer(60 + count // 1000, session.gpsim.kill)
        limit.start()
        try:
            if start > 0:
                session.stop_at(start, Snapshot(part))
            # the state there is the trace's record 0; the reader asks for
            # the others
            reader = Stretch(part, out, session.send, ran, tris)
            session.send(part.breaks() + part.show())
            for text in session.gpsim.stdout:
                reader.feed(text.rstrip("\n"))
        except End as end:
            if end.message:
                say(f"gpsim, line by line from cycle {start}: {end.message}")
        finally:
            limit.cancel()
            session.close()

    say(f"from cycle {start} on, line by line:")
    compare = lockstep.Compare(run, gpsim_path, core_path, start=ran)
    if [line.text for line in compare.gpsim] == [line.text for line in compare.core]:
        say(f"the {len(compare.core)} lines agree; the checkpoint's state does not")
        sys.exit(1)
    for line in context_lines(all_path, start):
        compare.follow(line)
    try:
        compare.compare()
    except lockstep.Done as done:
        sys.exit(done.status)


def main():
    parser = argparse.ArgumentParser(description="Compares the compiled core with gpsim at "
                                                 "checkpoints.")
    lockstep.arguments(parser)
    parser.add_argument("--core", required=True, help="the compiled core")
    parser.add_argument("--words", required=True, help="its program words")
    parser.add_argument("--core-option", action="append", default=[],
                        help="an option of the compiled core's runs")
    parser.add_argument("--every", required=True, type=int)
    parser.add_argument("--cycles", required=True, type=int)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    run = lockstep.make_run(args)
    with tempfile.TemporaryDirectory() as work:
        try:
            run_core(args, ["--checkpoint", str(args.every)], args.cycles, f"{work}/records.csv")
            part = gpsim_trace.Part(args.image, args.part, 0, args.fosc, args.stimulus)
            filled = gpsim_trace.prepare(part, work)
        except End as end:
            say(end.message)
            sys.exit(end.status)
        names, stops = tracefile.read(f"{work}/records.csv")
        records = [stop for stop in stops if stop.fields[0] != "sync"]
        session = Session(part, filled, work, "checkpoints")
        limit = threading.Timer(60 + args.cycles // 1000000, session.gpsim.kill)
        limit.start()
        reader = Snapshot(part)
        try:
            m = 0
            for record in stops:
                if record.fields[0] == "sync":
                    session.stop_at(int(record.fields[1]), reader, ["tmr0", "cycles"])
                    continue
                session.stop_at(record.value("cycle"), reader)
                stop = reader.stop
                columns = differing(names, fields_of(record), stop, part.tris)
                if columns:
                    say(f"checkpoint {m + 1}, cycle {record['cycle']} (after {record['n']} "
                        f"instructions), differs in {' '.join(columns)}, on {args.case}")
                    say("  core:  " + ",".join(fields_of(record)))
                    say("  gpsim: " + ",".join(stop))
                    session.close()
                    stretch(args, run, records, m, filled, work)
                m += 1
        except End as end:
            say(end.message or "gpsim ended")
            sys.exit(1)
        finally:
            limit.cancel()
            session.close()
    last = records[-1].value("cycle") if records else 0
    print(f"{len(records)} checkpoints match, every {args.every} cycles to cycle {last} "
          f"({run.summary})")


if __name__ == "__main__":
    main()
