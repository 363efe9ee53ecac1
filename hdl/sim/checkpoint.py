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
of the instruction that starts there, then the state it starts from; and
where the part sleeps for good before N, the line of its last instruction.
gpsim runs in its run mode from one checkpoint to the next, command by
command: a cycle breakpoint at the cycle before the boundary stops it at
the boundary, where the core is, and the state it shows there must be the
core's (its TRIS where gpsim has a symbol for it; the trace follows the
TRIS instructions for the others). gpsim stops a run at every reset, and
runs again. In its run mode gpsim works TMR0 out only as it is read: where
TMR0 stops counting (an OPTION write, a reset) it loses the counts since it
was read last. It is read there too, at the "sync,CYCLE" lines of the
records, the start of each OPTION instruction and of each instruction a
reset ends, as the line by line trace reads it before every instruction.

At a checkpoint that differs, both run once more, traced line by line over
the stretch from the checkpoint before (the core with --from, gpsim from a
cycle breakpoint there), and lockstep.py's comparison, with gpsim's
departures from the data sheets (departures.py), names the first
instruction that differs and fails; or it follows each departure, and gpsim
then starts again in its run mode from the core's state at that checkpoint
and the checkpoints go on. The core's lines of the longest watchdog period
before the stretch give the comparison what it knows of the watchdog and the
line before.
"""
import argparse
import bisect
import signal
import subprocess
import sys
import tempfile
import threading

import tracefile
import gpsim_trace
import lockstep
import parts
from gpsim_trace import End
from lockstep import say


class Snapshot(gpsim_trace.Reader):
    """Reads gpsim's output into the state of each stop, in the trace's
    columns from cycle on, the cycle the core's."""

    def __init__(self, part):
        super().__init__(part, None, None)
        self.stop = None
        self.stopped = None

    def record(self, cycles):
        self.stopped = cycles
        op = self.part.rom.get(self.pc, 0)
        self.stop = [str(cycles + self.part.offset), f"{self.pc:03x}", f"{op:03x}"] + \
            self.state_fields(self.state.status)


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
    """gpsim in its run mode, started from the part's script start (reset,
    or the state the part gives gpsim) and lines more there (what gpsim takes
    from no other place than a script: macros), then given its commands one
    stop at a time. Its cycles are the core's."""

    def __init__(self, part, filled, work, name, more=()):
        start = f"{work}/{name}.stc"
        with open(start, "w") as script:
            script.write("\n".join(part.start(filled) + list(more)) + "\n")
        self.part = part
        self.gpsim = subprocess.Popen(
            ["stdbuf", "-oL", "gpsim", "-i", "-S", "disable", "-I", start],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            errors="replace", preexec_fn=gpsim_trace.die_with_parent)
        self.cycles = part.start_state.cycle if part.start_state else 0

    def send(self, commands):
        self.gpsim.stdin.write("\n".join(commands) + "\n")
        self.gpsim.stdin.flush()

    def read(self, reader):
        """Feeds gpsim's output to reader up to the end of a record."""
        reader.stopped = None
        for text in self.gpsim.stdout:
            reader.feed(text.rstrip("\n"))
            if reader.stopped is not None:
                self.cycles = reader.stopped + self.part.offset
                return
        raise End(1, "gpsim ended")

    def stop_at(self, cycle, reader, show=None):
        """Runs gpsim to the instruction boundary at the core's cycle;
        reader reads the state where it stops, there or past it, as show
        shows it (the part's whole state by default)."""
        show = show or self.part.show()
        if cycle <= self.cycles:
            return                # gpsim is there, or past it: the state says so
        if cycle - 1 > self.cycles:
            self.send([f"break c {cycle - 1 - self.part.offset}"])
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


# The opcodes whose lines the comparison follows for what they leave of the
# watchdog, OPTION, the stack and what gpsim was not given (lockstep.py's
# Compare.follow): SLEEP, CLRWDT, OPTION, RETLW and CALL.
FOLLOWED = {tracefile.SLEEP, tracefile.CLRWDT, tracefile.OPTION} | set(range(0x800, 0xA00))


def context_lines(args, begin, start, count, work, vector):
    """The core's lines of instructions 1 to count that start at cycle
    begin and after: of those before start the ones the comparison follows
    (the opcodes above, the reset vector's, writes to TMR0, STATUS, FSR and
    register 5, directly or through INDF) and the last, then those from
    start on."""
    path = f"{work}/all.csv"
    run_core(args, ["--from", str(begin)] if begin > 0 else [], count, path)
    before, after = [], []
    with open(path) as trace:
        names = trace.readline().rstrip("\n").split(",")
        last = None
        for text in trace:
            fields = text.split(",", 4)
            if int(fields[1]) >= start:
                after.append(tracefile.Line(text.rstrip("\n"), names))
                continue
            op, pc = int(fields[3], 16), int(fields[2], 16)
            last = text
            if op in FOLLOWED or pc == vector or tracefile.writes(op, 0) in (0, 1, 3, 4, 5):
                before.append(tracefile.Line(text.rstrip("\n"), names))
                last = None
        if last is not None:
            before.append(tracefile.Line(last.rstrip("\n"), names))
    return names, before, after


class Checkpoints:
    """The comparison at checkpoints, and of the stretches line by line."""

    def __init__(self, args, run, filled, work, latches):
        self.args, self.run, self.filled, self.work, self.latches = args, run, filled, work, latches
        self.columns = parts.row(args.part)
        self.departed = []
        # gpsim's session: from reset, or from the core's state at a checkpoint
        self.part = self.new_part(None)
        self.restarted = None          # the record gpsim last started from
        self.syncs = []                # the cycles where gpsim reads TMR0

    def new_part(self, start, count=0):
        part = gpsim_trace.Part(self.args.image, self.args.part, count, self.args.fosc,
                                self.args.stimulus, start)
        part.setup()
        return part

    def stretch(self, records, m, why, near):
        """The comparison line by line from the checkpoint before record m
        (or reset), the last not near a pin's change, to just past it, with
        the departures' checks; exits with status 1 where a line differs,
        after saying why (the checkpoint that differs) and the stretch."""
        args, run = self.args, self.run
        b = m - 1
        while b >= 0 and near(records[b]):
            b -= 1
        before = records[b] if b >= 0 else None
        start = before.value("cycle") if before else 0
        ran = before.value("n") if before else 0
        count = records[m].value("n") + 2
        # the watchdog's period as the stretch starts: its last start came
        # within it (else it timed out, and started again)
        window = run.period(before.value("option") if before else 0xFF) + 2
        names, context, core = context_lines(args, max(0, start - window), start, count, self.work,
                                             run.vector)
        if start > window and not context:
            # a sleep longer than the window before: the line before is older
            names, context, core = context_lines(args, 0, start, count, self.work, run.vector)

        part = self.new_part(self.part.start_state, count)
        tris = [before.value(f"tris{port}") if before else part.tracked[port - 5]
                for port in (5, 6, 7)]
        session = Session(part, self.filled, self.work, "stretch", part.macros())
        gpsim = gpsim_trace.Lines()
        limit = threading.Timer(60 + count // 1000, session.gpsim.kill)
        limit.start()
        try:
            # TMR0 read where the run of the checkpoints read it, since
            # gpsim's run mode loses the counts since its last read where
            # TMR0 stops (departure r)
            for cycle in self.syncs[bisect.bisect_right(self.syncs, session.cycles):
                                    bisect.bisect_left(self.syncs, start)]:
                session.stop_at(cycle, Snapshot(part), ["tmr0", "cycles"])
            if start > session.cycles:
                session.stop_at(start, Snapshot(part))
            # the state there is the trace's record 0; the reader asks for
            # the others
            reader = Stretch(part, gpsim, session.send, ran, tris)
            session.send(part.breaks() + part.show())
            for text in session.gpsim.stdout:
                reader.feed(text.rstrip("\n"))
        except End as end:
            gpsim_end = end.message
        else:
            gpsim_end = None
        finally:
            limit.cancel()
            session.close()

        def failing():
            for line in why:
                say(line)
            if gpsim_end:
                say(f"gpsim, line by line from cycle {start}: {gpsim_end}")
            say(f"from cycle {start} on, line by line:")

        segments = []

        def give(j):
            for segment in segments:
                segment.close()
            start_state = lockstep.start_after(self.columns, core[j], core[j + 1],
                                               self.latches.at(core[j + 1].value("cycle")))
            segment = gpsim_trace.Segment(self.new_part(start_state, count), self.filled, self.work)
            segments.append(segment)
            return segment

        compare = lockstep.Compare(run, names, core, gpsim, give, ran, failing)
        # what gpsim was not given where it last started from the core's
        # state, as lockstep.py's resync has it
        restarted = self.restarted.value("cycle") if self.restarted else None

        def unknown():
            return lockstep.Unknown(watchdog=True, stack=(False, False),
                                    prescaler=not tracefile.bit(self.restarted.value("option"), 3),
                                    tmr0_until=restarted + 3)
        for line in context:
            if restarted is not None and line.value("cycle") >= restarted:
                compare.unknown = unknown()
                restarted = None
            compare.follow(line)
        if restarted is not None and start >= restarted:
            compare.unknown = unknown()
        try:
            compare.compare()
        except lockstep.Done as done:
            sys.exit(done.status)
        finally:
            for segment in segments:
                segment.close()
        if not compare.departed:
            failing()
            say(f"the {len(core)} lines agree; the checkpoint's state does not, on {args.case}")
            sys.exit(1)
        self.departed += compare.departed

    def restart(self, record):
        """gpsim's run mode from the core's state at a checkpoint on."""
        start = gpsim_trace.Start(
            lines=record.value("n"), cycle=record.value("cycle"), pc=record.value("pc"),
            w=record.value("w"), fsr=record.value("fsr"), status=record.value("status"),
            option=record.value("option"), tmr0=record.value("tmr0"),
            tris=[record.value(f"tris{port}") for port in (5, 6, 7)],
            latches=self.latches.at(record.value("cycle")),
            osccal=record.value("r5") if self.columns["osccal"] != "-" else None,
            ram=[int(record["ram"][k:k + 2], 16) for k in range(0, len(record["ram"]), 2)])
        self.part = self.new_part(start)
        self.restarted = record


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
            run_core(args, ["--checkpoint", str(args.every), "--pins", f"{work}/pins.txt"],
                     args.cycles, f"{work}/records.csv")
            part = gpsim_trace.Part(args.image, args.part, 0, args.fosc, args.stimulus)
            filled = gpsim_trace.prepare(part, work)
        except End as end:
            say(end.message)
            sys.exit(end.status)
        names, stops = tracefile.read(f"{work}/records.csv")
        records = [stop for stop in stops if stop.fields[0] not in ("sync", "end")]
        # the last line where the part sleeps for good, as a record
        ends = [tracefile.Line(",".join(stop.fields[1:]), names) for stop in stops
                if stop.fields[0] == "end"]
        checkpoints = Checkpoints(args, run, filled, work, lockstep.Latches(f"{work}/pins.txt"))
        checkpoints.syncs = [int(stop.fields[1]) for stop in stops if stop.fields[0] == "sync"]
        session = Session(checkpoints.part, filled, work, "checkpoints")
        limit = threading.Timer(60 + args.cycles // 1000000, lambda: session.gpsim.kill())
        limit.start()
        reader = Snapshot(checkpoints.part)
        # A checkpoint within two cycles of a pin's change (a wake-up on
        # change or MCLR's, which the two take at other moments of the
        # cycle) is not compared, and no stretch starts there.
        changes = {cycle for cycle, _, _ in checkpoints.part.changes}

        def near(record):
            cycle = record.value("cycle")
            return any(cycle - 2 <= change <= cycle + 2 for change in changes)
        skipped = 0
        try:
            m = 0
            for record in stops:
                if record.fields[0] == "sync":
                    session.stop_at(int(record.fields[1]), reader, ["tmr0", "cycles"])
                    continue
                if record.fields[0] == "end":
                    continue
                session.stop_at(record.value("cycle"), reader)
                if near(record):
                    skipped += 1
                    m += 1
                    continue
                columns = differing(names, fields_of(record), reader.stop, checkpoints.part.tris)
                if columns:
                    why = [f"checkpoint {m + 1}, cycle {record['cycle']} (after {record['n']} "
                           f"instructions), differs in {' '.join(columns)}, on {args.case}",
                           "  core:  " + ",".join(fields_of(record)),
                           "  gpsim: " + ",".join(reader.stop)]
                    session.close()
                    checkpoints.stretch(records, m, why, near)
                    checkpoints.restart(record)
                    session = Session(checkpoints.part, filled, work, "checkpoints")
                    reader = Snapshot(checkpoints.part)
                m += 1
            if ends:
                # gpsim must sleep for good too, as the core's last line left it
                session.stop_at(args.cycles, reader)
                # but GPWUF, which gpsim's SLEEP clears (departure f), and
                # TMR0, which gpsim counts in sleep (t)
                core_end, gpsim_end = fields_of(ends[0]), list(reader.stop)
                at = names[1:].index("status")
                if int(core_end[at], 16) & 0x7F == int(gpsim_end[at], 16) & 0x7F:
                    gpsim_end[at] = core_end[at]
                columns = [name for name in differing(names, core_end, gpsim_end,
                                                      checkpoints.part.tris)
                           if name not in ("cycle", "pc", "tmr0")]
                if columns:
                    say(f"the part sleeps for good from cycle {ends[0]['cycle']}, gpsim's differs "
                        f"in {' '.join(columns)} at cycle {args.cycles}, on {args.case}")
                    say("  core:  " + ",".join(fields_of(ends[0])))
                    say("  gpsim: " + ",".join(reader.stop))
                    sys.exit(1)
        except End as end:
            say(end.message or "gpsim ended")
            sys.exit(1)
        finally:
            limit.cancel()
            session.close()
    last = records[-1].value("cycle") if records else 0
    ending = ""
    if ends:
        ending = (f", then from cycle {ends[0]['cycle']} the part sleeps with nothing left "
                  f"to wake it: all {args.cycles} cycles compared")
    near = f" ({skipped} of them, at a pin's change, compared at the next)" if skipped else ""
    print(f"{len(records)} checkpoints match{near}, every {args.every} cycles to cycle {last} "
          f"({run.summary}){ending}{lockstep.departures_said(checkpoints.departed)}")


if __name__ == "__main__":
    main()
