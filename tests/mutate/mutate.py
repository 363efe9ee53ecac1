#!/usr/bin/env python3
"""A mutation pass over the bundled core.

Usage: tests/mutate/mutate.py [--jobs N] [--only TEXT] [FILE...]

Makes one-change mutants of the core's VHDL files (hdl/core/sources.txt,
or the FILEs named): '0' and '1' swapped, = and /= swapped, < <= > >=
moved by one, and/or swapped, true/false swapped, a not dropped, + 1 and
- 1 swapped, a decimal constant moved by one, an if or elsif condition
made false. Each mutant runs the cases below through hdl/trace.sh in a
copy of hdl/, under a time limit and a file-size limit, and is killed
when a trace differs from the unmutated core's (which the lockstep tests
check against gpsim) or trace.sh fails. A mutant that GHDL does not
analyse is not counted. Prints every mutant that survives, then the score.
--only keeps the mutants whose line contains TEXT.

The cases: every example the lockstep tests run, pages on the 16C57, and
random programs (tests/lockstep/random_program.py) for parts of each kind.
"""
import argparse
import concurrent.futures
import os
import pathlib
import re
import resource
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
HDL = ROOT / "hdl"
CASES = [  # image (examples/ or random:SEED), part, instructions
    ("alu.HEX", "p16c54", 1416), ("counter.HEX", "p16c54", 600),
    ("banks.HEX", "p16f505", 1500), ("gpio.HEX", "p12c509", 1500),
    ("corners.HEX", "p12c509", 1500), ("paging.HEX", "p16c54", 600),
    ("timer.HEX", "p12c509a", 600), ("pullups.HEX", "p16f505", 400),
    ("pages.HEX", "p16c57", 1000),
    ("random:1", "p10f200", 600), ("random:2", "p10f202", 600),
    ("random:1", "p12c508", 600), ("random:3", "p12f509", 600),
    ("random:1", "p16c55", 600), ("random:2", "p16c56", 600),
    ("random:1", "p16f505", 600), ("random:2", "p16c54", 600),
]
SECONDS = 120            # per trace
FILE_BYTES = 200 << 20   # per file a trace writes

SWAPS = [
    (r"'0'", "'1'"), (r"'1'", "'0'"),
    (r"(?<=[\s(])=(?=\s)", "/="), (r"(?<=\s)/=(?=\s)", "="),
    (r"(?<=\s)<(?=\s)", "<="), (r"(?<=\s)>=(?=\s)", ">"),
    (r"(?<=\s)>(?=\s)", ">="),
    (r"\band\b", "or"), (r"\bor\b", "and"),
    (r"\btrue\b", "false"), (r"\bfalse\b", "true"),
    (r"\bnot\s+", ""),
    (r"\+ 1\b", "- 1"), (r"- 1\b", "+ 1"),
]


def mutants(path):
    """(line number, original line, mutated line) for one file."""
    lines = path.read_text().splitlines(keepends=True)
    in_table = False
    for number, line in enumerate(lines, 1):
        # The part table is data, checked part by part; the code is not.
        if "-- the table:" in line or "-- end of the table" in line:
            in_table = not in_table
        code = line.split("--")[0]
        if in_table or not code.strip() or re.match(r"\s*(report|use|library)\b", code):
            continue
        seen = set()
        for pattern, replacement in SWAPS:
            for match in re.finditer(pattern, code):
                new = code[:match.start()] + replacement + code[match.end():]
                seen.add(new)
        # constants moved by one, outside ranges and bit indexes
        for match in re.finditer(r"(?<![\w#\"'(])(\d+)(?![\w#\"'])", code):
            if re.search(r"downto|to\s*$|\($", code[:match.start()]) or \
               re.match(r"\s*(downto|\))", code[match.end():]):
                continue
            for value in (int(match.group(1)) + 1, int(match.group(1)) - 1):
                if value >= 0:
                    seen.add(code[:match.start()] + str(value) + code[match.end():])
        condition = re.match(r"(\s*(?:els)?if\s+)(.+)(\s+then\s*)$", code)
        if condition:
            seen.add(condition.group(1) + "false" + condition.group(3))
        for new in sorted(seen):
            yield number, line, new + line[len(code):]


def limits():
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_BYTES, FILE_BYTES))


def trace(hdl, image, part, count, out):
    with open(out, "w") as stream:
        try:
            return subprocess.run(
                ["bash", str(hdl / "trace.sh"), str(image), part, str(count)],
                stdout=stream, stderr=subprocess.DEVNULL, timeout=SECONDS,
                preexec_fn=limits).returncode == 0
        except subprocess.TimeoutExpired:
            return False


def images(work):
    """The case images, random programs assembled into work."""
    found = []
    for name, part, count in CASES:
        if name.startswith("random:"):
            seed = name.split(":")[1]
            source = work / f"random{seed}_{part}.asm"
            source.write_text(subprocess.run(
                [sys.executable, str(ROOT / "tests/lockstep/random_program.py"), seed, part],
                capture_output=True, text=True, check=True).stdout)
            image = source.with_suffix(".hex")
            subprocess.run(["gpasm", "-q", "-a", "inhx8m", "-o", str(image), str(source)],
                           check=True)
        else:
            image = ROOT / "examples" / name
        found.append((image, part, count))
    return found


def analyses(hdl, work):
    files = [str(hdl / "core" / f) for f in (hdl / "core/sources.txt").read_text().split()]
    return subprocess.run(["ghdl", "-a", "--std=08", f"--workdir={work}"] + files,
                          capture_output=True).returncode == 0


def run_mutant(job):
    relative, number, new, cases, golden = job
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        hdl = scratch / "hdl"
        shutil.copytree(HDL, hdl)
        target = hdl / relative
        lines = target.read_text().splitlines(keepends=True)
        lines[number - 1] = new
        target.write_text("".join(lines))
        if not analyses(hdl, scratch):
            return "stillborn"
        for i, (image, part, count) in enumerate(cases):
            out = scratch / "trace.csv"
            if not trace(hdl, image, part, count, out) or out.read_bytes() != golden[i]:
                return "killed"
        return "survived"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", default="")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    os.environ.setdefault("MORVELIN", str(ROOT / "build" / "morvelin"))
    names = args.files or (HDL / "core/sources.txt").read_text().split()
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        cases = images(work)
        golden = []
        for i, (image, part, count) in enumerate(cases):
            out = work / f"golden{i}.csv"
            if not trace(HDL, image, part, count, out):
                sys.exit(f"the unmutated core fails on {image} {part}")
            golden.append(out.read_bytes())
        jobs = []
        for name in names:
            path = HDL / "core" / pathlib.Path(name).name
            for number, line, new in mutants(path):
                if args.only in line:
                    jobs.append((pathlib.Path("core") / path.name, number, new, cases, golden))
        counts = {"killed": 0, "survived": 0, "stillborn": 0}
        with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
            for job, result in zip(jobs, pool.map(run_mutant, jobs)):
                counts[result] += 1
                if result == "survived":
                    relative, number, new = job[:3]
                    old = (HDL / relative).read_text().splitlines()[number - 1]
                    print(f"survived: {relative}:{number}: {old.strip()}  ->  {new.strip()}",
                          flush=True)
    tried = counts["killed"] + counts["survived"]
    print(f"{counts['killed']} of {tried} mutants killed, {counts['survived']} survive "
          f"({counts['stillborn']} more do not analyse)")


if __name__ == "__main__":
    main()
