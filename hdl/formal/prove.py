#!/usr/bin/env python3
"""Proves the bundled core against the baseline instruction set, for
hdl/formal/prove.sh: the decode for every instruction word and operand,
and, for each part named, the whole core instruction by instruction from
power-on, with the program word and the pins left to the solver in every
cycle (hdl/formal/README.md says what each check proves and how).

Usage: prove.sh [--depth K] [--jobs N] [--only CHECK,...] [--first] PART...

A command line it cannot take ends it with status 2 and one line on
standard error, before anything runs; a check that fails, with status 1.
"""
import argparse
import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

FORMAL = pathlib.Path(__file__).resolve().parent
HDL = FORMAL.parent
sys.path.insert(0, str(HDL / "lib"))
import generics  # noqa: E402
import parts  # noqa: E402

SCRIPT = "prove.sh"
# The watchdog's period at 1:1 in the proof build of the wdt check: short
# enough for its timeouts at 1:1 to 1:4 to fall inside the bound.
WDT_CYCLES = 3
# How long ABC's PDR may look for a proof at every depth, per check; then
# the bounded search takes over.
PDR_SECONDS = 30
HELP = """Every check holds in the first K (16) cycles from power-on whatever the program
and the pins do, or it fails; one that ABC's PDR proves holds at every depth, and
says so. A check that fails names the part, the check and the step, prints the
cycles up to it, and leaves the counterexample's waveform (VCD, for GTKWave) in
prove-cex/ under the current folder. The last line is
"prove: N checks hold on PARTS at depth K in S s"."""


def checks():
    """The checks of each part: the outputs bad_CHECK of core_check.v, in the
    order of its ports, which is the order of the AIG's outputs."""
    text = (FORMAL / "core_check.v").read_text()
    return [name for line in re.findall(r"^\s*output\b.*$", text, re.M)
            for name in re.findall(r"\bbad_(\w+)", line)]


def decode_outputs():
    """The decode's outputs in the order of decode_check.v's differs bits:
    the core's signal that each comparison there names."""
    text = (FORMAL / "decode_check.v").read_text()
    body = re.search(r"assign differs = \{(.*?)\};", text, re.S).group(1)
    return re.findall(r"(\w+) != m_\w+", body)


USAGE = "hdl/formal/prove.sh [--depth K] [--jobs N] [--only CHECK,...] [--first] PART..."


def usage_error(message):
    """A command line it cannot take: one line on standard error, status 2."""
    sys.stderr.write(f"{SCRIPT}: {message}\n")
    sys.exit(2)


class Parser(argparse.ArgumentParser):
    def error(self, message):
        unknown = re.fullmatch(r"unrecognized arguments: (\S+).*", message)
        usage_error((f"unknown option '{unknown.group(1)}'" if unknown else
                     re.sub(r"^argument [-\w]+: ", "", message)) + f"; usage: {USAGE}")


def count(name):
    def whole(text):
        if not re.fullmatch("[0-9]{1,10}", text) or not 1 <= int(text) <= 1_000_000_000:
            raise argparse.ArgumentTypeError(
                f"{name} must be a whole number from 1 to 1000000000, not '{text}'")
        return int(text)
    return whole


def arguments():
    parser = Parser(usage=USAGE, epilog=HELP, formatter_class=argparse.RawDescriptionHelpFormatter,
                    description="Proves the bundled core against the baseline instruction set: "
                                "the decode for every word and operand, and for each part named "
                                "the whole core instruction by instruction from power-on, the "
                                "program word and the pins free in every cycle.")
    parser.add_argument("--depth", type=count("depth"), default=16, metavar="K",
                        help="the bound of the search in clock cycles (16)")
    parser.add_argument("--jobs", type=count("jobs"), default=os.cpu_count(), metavar="N",
                        help="checks at once (the number of processors)")
    parser.add_argument("--only", metavar="CHECK,...",
                        help=f"the checks named: decode, {', '.join(checks())}")
    parser.add_argument("--first", action="store_true",
                        help="start no more checks after one fails")
    parser.add_argument("parts", nargs="+", metavar="PART",
                        help="parts of hdl/lib/parts.tsv (p10f200, 12F509, ...)")
    args = parser.parse_args()
    if args.only:
        args.only = args.only.split(",")
        for name in args.only:
            if name != "decode" and name not in checks():
                usage_error(f"unknown check '{name}': use decode {' '.join(checks())}")
    for i, name in enumerate(args.parts):
        if parts.canonical(name) is None:
            usage_error(f"unknown part '{name}': use {', '.join(parts.names())}")
        args.parts[i] = parts.canonical(name)
    return args


def run(command, log, cwd):
    """Runs a command with its output in log; whether it succeeded."""
    with open(cwd / log, "w") as out:
        return subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, cwd=cwd).returncode == 0


class Prover:
    """One run of the proofs: the work folder, the options, and whether a
    check has failed yet."""

    def __init__(self, args, work):
        self.args, self.work = args, work
        self.ghdl = work / "ghdl"
        self.cex = pathlib.Path.cwd() / "prove-cex"
        self.failed = threading.Event()

    def wanted(self, check):
        return not self.args.only or check in self.args.only

    def analyse(self):
        self.ghdl.mkdir()
        sources = [str(HDL / "core" / name) for name in
                   (HDL / "core" / "sources.txt").read_text().split()]
        if not run(["ghdl", "-a", "--std=08", f"--workdir={self.ghdl}", *sources], "ghdl.log",
                   self.work):
            sys.stderr.write((self.work / "ghdl.log").read_text())
            fail("GHDL could not analyse the core")

    def build(self, part, kind):
        """The core for the part under the checker, as RTLIL for the
        simulation of a counterexample and as an AIG whose outputs are the
        checks, every flip-flop's power-on value given (W, the stack and RAM
        start at 0 as the core declares them; the others matter only until
        the reset in the first cycle). kind wdt: the watchdog on, with a
        short period."""
        folder = self.work / f"{part}.{kind}"
        folder.mkdir()
        columns = parts.row(part)
        core = generics.proof_core(columns, kind == "wdt", WDT_CYCLES if kind == "wdt" else 18000)
        checker = generics.checker(columns)
        if kind == "wdt":
            checker["WDT"] = WDT_CYCLES
        with open(folder / "core.v", "w") as out, open(folder / "ghdl.log", "w") as log:
            subprocess.run(["ghdl", "--synth", "--std=08", "--out=verilog", f"--workdir={self.ghdl}",
                            *[f"-g{name}={value}" for name, value in core.items()], "pic12_core"],
                           stdout=out, stderr=log, cwd=folder)
        chparam = " ".join(f"-set {name} {value}" for name, value in checker.items())
        run(["yosys", "-q", "-l", "yosys.log", "-p",
             f"read_verilog core.v; read_verilog {FORMAL}/isa.v {FORMAL}/core_check.v; "
             f"chparam {chparam} core_check; prep -flatten -top core_check; memory_map; async2sync; "
             "zinit -all; dffunmap; write_rtlil design.il; opt -full; techmap; opt -fast; "
             "dffunmap; abc -g AND -fast; setundef -anyseq; opt_clean; "
             "write_aiger -miter -I -zinit -no-startoffset -map design.map design.aig"],
            "build.log", folder)
        return folder

    def prove_check(self, part, check, design):
        """One check of one part in its own folder: ("holds", seconds,
        "every") by PDR's proof, ("holds", seconds, K) by the bounded
        search, ("fails", step, note) or ("error", why)."""
        if not (design / "design.aig").exists():
            found = re.search(r".*(ERROR|error).*", "".join(
                log.read_text(errors="replace") for log in sorted(design.glob("*.log"))))
            return ("error", "the build failed: " + (found.group(0) if found else ""))
        folder = design / check
        folder.mkdir()
        begin = time.monotonic()
        output = checks().index(check)
        cone = f"read_aiger {design}/design.aig; cone -s -a -O {output}; strash"
        asserted = re.compile(r"was asserted in frame (\d+)")
        # scorr first: it merges the core's signals with the checker's that
        # are equal in every reachable state, which leaves the solvers
        # little to do
        run(["yosys-abc", "-c", f"{cone}; scorr; pdr -T {PDR_SECONDS}"], "pdr.log", folder)
        logs = [(folder / "pdr.log").read_text(errors="replace")]
        if "Property proved" in logs[0]:
            return ("holds", time.monotonic() - begin, "every")
        if not asserted.search(logs[0]):
            run(["yosys-abc", "-c", f"{cone}; scorr; bmc3 -F {self.args.depth}"], "bmc.log", folder)
            logs.append((folder / "bmc.log").read_text(errors="replace"))
            if f"No output asserted in {self.args.depth} frames" in logs[1]:
                return ("holds", time.monotonic() - begin, self.args.depth)
            if not asserted.search(logs[1]):
                return ("error", "ABC gave no verdict")
        # The shortest counterexample, on the design as it is, then simulated
        # for its waveform: power-on zeroes every latch, the frames give the
        # inputs of each cycle.
        frame = int(next(asserted.search(log).group(1) for log in logs if asserted.search(log)))
        run(["yosys-abc", "-c", f"{cone}; bmc3 -F {frame + 1}; write_cex -a cex.aiw"], "cex.log",
            folder)
        found = asserted.search((folder / "cex.log").read_text(errors="replace"))
        frame = int(found.group(1)) if found else frame
        latches = int((design / "design.aig").read_bytes().split(b"\n", 1)[0].split()[3])
        frames = [re.sub(r" *#.*", "", line) for line in
                  (folder / "cex.aiw").read_text().splitlines()[1:]]
        (folder / "replay.aiw").write_text("\n".join(["0" * latches] + frames) + "\n")
        self.cex.mkdir(exist_ok=True)
        note = ""
        if not run(["yosys", "-q", "-p", f"read_rtlil {design}/design.il; sim -hdlname -clock clk "
                    f"-r replay.aiw -map {design}/design.map -vcd {self.cex}/{part}-{check}.vcd"],
                   "sim.log", folder):
            lines = (folder / "sim.log").read_text(errors="replace").splitlines()
            note = f"(the waveform could not be written: {lines[-1] if lines else ''})"
        return ("fails", frame, note)

    def prove_decode(self):
        """The decode, for every instruction word, W, f and carry: a miter of
        pic12_decode and the instruction set that yosys's SAT solver
        proves."""
        begin = time.monotonic()
        folder = self.work / "decode"
        folder.mkdir()
        with open(folder / "decode.v", "w") as out, open(folder / "ghdl.log", "w") as log:
            subprocess.run(["ghdl", "--synth", "--std=08", "--out=verilog",
                            f"--workdir={self.ghdl}", "pic12_decode"], stdout=out, stderr=log,
                           cwd=folder)
        run(["yosys", "-q", "-l", "yosys.log", "-p",
             f"read_verilog decode.v; read_verilog {FORMAL}/isa.v {FORMAL}/decode_check.v; "
             "prep -flatten -top decode_check; memory_map; "
             "sat -prove differs 0 -show-inputs -show differs -dump_vcd decode.vcd"],
            "sat.log", folder)
        log = (folder / "yosys.log").read_text(errors="replace")
        if "SUCCESS" in log:
            return ("holds", time.monotonic() - begin, "every")
        self.cex.mkdir(exist_ok=True)
        shutil.copy(folder / "decode.vcd", self.cex / "decode.vcd")
        # the counterexample's inputs and the outputs that differ there:
        # "\NAME decimal hex binary" lines
        values = {match.group(1): match.group(2).split() for match in
                  re.finditer(r"^\s*\\(\w+)\s+(.*)$", log, re.M)}
        bits = values.get("differs", ["", "", ""])[2]
        differ = [name for name, bit in zip(decode_outputs(), bits) if bit == "1"]
        word, w, f, carry = (int(values.get(name, ["0"])[0]) for name in
                             ("opcode", "w", "f", "carry_in"))
        return ("fails", 0, f"for word {word:03x}, w {w:02x}, f {f:02x}, carry {carry}: "
                            f"{', '.join(differ)} differ from the instruction set")


def fail(message):
    sys.exit(f"{SCRIPT}: {message}")


def report(prover, tasks, results):
    """A line for each check asked for, in order; the failures' on standard
    error with their counterexamples. Returns (held, failed)."""
    held = failed = 0
    for task in tasks:
        if task not in results:
            continue                      # not started: --first stopped
        verdict, *rest = results[task]
        name = "decode" if task == "decode" else " ".join(task)
        if verdict == "holds":
            seconds, bound = rest
            where = "every depth" if bound == "every" else f"depth {bound}"
            print(f"{name}: holds at {where} ({seconds:.1f} s)", flush=True)
            held += 1
        elif verdict == "fails" and task == "decode":
            print(f"{SCRIPT}: decode fails {rest[1]}; counterexample: {prover.cex}/decode.vcd",
                  file=sys.stderr)
            failed += 1
        elif verdict == "fails":
            part, check = task
            step, note = rest
            vcd = prover.cex / f"{part}-{check}.vcd"
            print(f"{SCRIPT}: {name} fails at step {step}{' ' + note if note else ''}; "
                  f"counterexample: {vcd}", file=sys.stderr, flush=True)
            subprocess.run([sys.executable, str(FORMAL / "cex.py"), str(vcd), check, str(step)],
                           stdout=sys.stderr)
            failed += 1
        else:
            print(f"{SCRIPT}: {name}: {rest[0]}", file=sys.stderr)
            failed += 1
    return held, failed


def main():
    args = arguments()
    start = time.monotonic()
    wanted_checks = [check for check in checks() if not args.only or check in args.only]
    with tempfile.TemporaryDirectory() as folder:
        prover = Prover(args, pathlib.Path(folder))
        prover.analyse()
        results, tasks = {}, []
        if prover.wanted("decode"):
            tasks.append("decode")
        tasks += [(part, check) for part in args.parts for check in wanted_checks]
        # with --first part after part, so that a failure stops the run early
        groups = [tasks]
        if args.first:
            groups = ([["decode"]] if "decode" in tasks else []) + \
                     [[(part, check) for check in wanted_checks] for part in args.parts]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for group in groups:
                if args.first and prover.failed.is_set():
                    break
                run_group(prover, pool, group, results)
        held, failed = report(prover, tasks, results)
    if failed:
        fail(f"{failed} of {held + failed} checks fail")
    print(f"prove: {held} checks hold on {', '.join(args.parts)} at depth {args.depth} in "
          f"{time.monotonic() - start:.1f} s")


def run_group(prover, pool, group, results):
    """The builds a group of tasks needs (the watchdog's apart, with a short
    period and the watchdog on), then its checks, each as a job of the
    pool; with --first, no more jobs start after a check fails."""
    kinds = {(task[0], "wdt" if task[1] == "wdt" else "main") for task in group if task != "decode"}

    def check(task, design=None):
        if prover.args.first and prover.failed.is_set():
            return
        results[task] = prover.prove_decode() if task == "decode" else \
            prover.prove_check(*task, design)
        if results[task][0] != "holds":
            prover.failed.set()

    first = [pool.submit(check, "decode")] if "decode" in group else []
    builds = {key: pool.submit(prover.build, *key) for key in sorted(kinds)}
    for future in first:
        future.result()
    designs = {key: future.result() for key, future in builds.items()}
    jobs = [pool.submit(check, task, designs[task[0], "wdt" if task[1] == "wdt" else "main"])
            for task in group if task != "decode"]
    for future in jobs:
        future.result()


if __name__ == "__main__":
    main()
