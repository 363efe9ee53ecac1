#!/usr/bin/env python3
"""A mutation pass over the bundled core.

Usage: tests/mutate/mutate.py [--jobs N] [--only TEXT] [--examples-only]
                              [--proofs PART,...] [FILE...]

Makes one-change mutants of the core's VHDL files (hdl/core/sources.txt,
or the FILEs named): '0' and '1' swapped, = and /= swapped, < <= > >=
moved by one, and/or swapped, true/false swapped, a not dropped, + 1 and
- 1 swapped, a decimal constant moved by one, an if or elsif condition
made false. Each mutant runs the cases below through hdl/trace.sh in a
copy of hdl/, under a time limit and a file-size limit, and is killed
when a trace differs from the unmutated core's (which the lockstep tests
check against gpsim) or trace.sh fails. A mutant that GHDL does not
analyse is not counted. Prints every mutant that survives, then the score
per core file and in all. --only keeps the mutants whose line contains
TEXT.

The cases: every example the lockstep tests run, pages on the 16C57,
random programs (tests/lockstep/random_program.py) for parts of each kind,
and every run of the core that the lockstep test scripts below make (their
programs and stimulus files: inputs, the watchdog, sleep and its wake-ups,
MCLR, T0CKI; the random programs of every part gpsim has), which are
recorded by running those scripts once with hdl/lockstep.sh and
hdl/trace.sh standing in for themselves.
--examples-only leaves the recorded runs out.

--proofs runs hdl/formal/prove.sh on each mutant's copy too, for the parts
named, up to its first failing check: a mutant is killed by the proofs
when a check fails (a run past the time limit kills nothing). The score per
core file then says how many the traces kill, how many the proofs, and how
many the proofs alone.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import pathlib
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
HDL = ROOT / "hdl"
sys.path.insert(0, str(HDL / "lib"))
import parts  # noqa: E402  (hdl/lib/parts.py: the part table)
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
# The lockstep test scripts whose runs become cases, with their arguments
# (MORVELIN: the converter).
RECORDED = [
    ("lockstep/stimulus_test.sh", ["MORVELIN"]),
    ("core/unused_codes_test.sh", ["MORVELIN"]),
] + [(f"lockstep/{name}_test.sh", ["MORVELIN", "stdlogic", "--early-fetch"])
     for name in ("watchdog", "wakeup", "mclr", "t0cki", "registers", "blank")] + [
    ("lockstep/random_test.sh", [row["part"], "800", "1", "2", "3"])
    for row in parts.rows() if row["gpsim"] != "-"]
SECONDS = 120            # per trace
PROOF_SECONDS = 1800     # per proof run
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

# Stands in for hdl/lockstep.sh and hdl/trace.sh while the lockstep tests
# run once: keeps the files the run names (the tests remove theirs) and
# its arguments, a record file each, and lets trace.sh run for the test's
# own checks.
# trace.sh's and lockstep.sh's options that take a value.
VALUED = ("--stimulus", "--fosc", "--every", "--from", "--checkpoint", "--wave")
RECORDER = r'''#!/usr/bin/env bash
words=()
for word; do
  if [ -f "$word" ]; then
    kept=$MUTATE_RECORD/$(sha1sum "$word" | cut -c 1-16).${word##*.}
    cp "$word" "$kept"
    word=$kept
  fi
  words+=("$word")
done
printf '%s\0' "${words[@]}" >"$(mktemp "$MUTATE_RECORD/run.XXXXXX")"
[ "$(basename "$0")" = trace.sh ] || exit 0
exec "$MUTATE_REAL/$(basename "$0")" "$@"
'''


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


def run(command, stdout, env=None, cwd=None, seconds=SECONDS, stderr=subprocess.DEVNULL):
    """Runs command in a process group of its own, ended whole at the time
    limit; its exit status, None at the time limit."""
    process = subprocess.Popen(command, stdout=stdout, stderr=stderr,
                               preexec_fn=limits, start_new_session=True, env=env, cwd=cwd)
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        return None


def trace(hdl, arguments, out):
    with open(out, "w") as stream:
        return run(["bash", str(hdl / "trace.sh")] + arguments, stream) == 0


def proved_wrong(hdl, parts, scratch):
    """Whether a check of prove.sh fails on the copy hdl, or None when the
    run reaches the time limit."""
    with open(scratch / "prove.log", "w") as stream:
        status = run(["bash", str(hdl / "formal" / "prove.sh"), "--jobs", "1", "--first"] +
                     parts, stream, cwd=scratch, seconds=PROOF_SECONDS, stderr=stream)
    return None if status is None else status == 1


def example_cases(work):
    """The examples and random programs, as trace.sh's arguments."""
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
        found.append([str(image), part, str(count)])
    return found


def recorded_cases(work):
    """The core's runs that the lockstep test scripts make, as trace.sh's
    arguments, each once, their files kept in work."""
    scratch = work / "record"
    for folder in ("hdl", "tests", "examples"):
        shutil.copytree(ROOT / folder, scratch / folder)
    for name in ("lockstep.sh", "trace.sh"):
        (scratch / "hdl" / name).write_text(RECORDER)
    record = work / "cases"
    record.mkdir()
    env = dict(os.environ, MUTATE_RECORD=str(record), MUTATE_REAL=str(HDL))
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        list(pool.map(lambda test: subprocess.run(
            ["bash", str(scratch / "tests" / test[0])] +
            [os.environ["MORVELIN"] if word == "MORVELIN" else word for word in test[1]],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL), RECORDED))
    shutil.rmtree(scratch)
    found = {}
    for run_file in sorted(record.glob("run.*")):
        words = run_file.read_text().split("\0")[:-1]
        arguments = []
        while words[0].startswith("--"):
            option = words.pop(0)
            value = [words.pop(0)] if option in VALUED else []
            # The traces run under GHDL alone: the compiled core would be
            # built again for every mutant, and gives the same trace.
            if option not in ("--both", "--fast", "--wave"):
                arguments += [option] + value
        # Both ROM flavours hold the same words: the core runs alike.
        arguments += words[:3] + ["stdlogic"]
        found[json.dumps(arguments)] = arguments
    return list(found.values())


def analyses(hdl, work):
    files = [str(hdl / "core" / f) for f in (hdl / "core/sources.txt").read_text().split()]
    return subprocess.run(["ghdl", "-a", "--std=08", f"--workdir={work}"] + files,
                          capture_output=True).returncode == 0


def run_mutant(job):
    """stillborn, or whether the traces kill the mutant and, with proofs,
    whether prove.sh does (None at its time limit)."""
    relative, number, new, cases, golden, proofs = job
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
        out = scratch / "trace.csv"
        killed = any(not trace(hdl, arguments, out) or out.read_bytes() != want
                     for arguments, want in zip(cases, golden))
        return killed, proofs and proved_wrong(hdl, proofs, scratch)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", default="")
    parser.add_argument("--examples-only", action="store_true")
    parser.add_argument("--proofs", default="")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    os.environ.setdefault("MORVELIN", str(ROOT / "build" / "morvelin"))
    names = args.files or (HDL / "core/sources.txt").read_text().split()
    proofs = [part for part in args.proofs.split(",") if part]
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        cases = example_cases(work)
        if not args.examples_only:
            cases += recorded_cases(work)
        golden = []
        runs = []
        for i, arguments in enumerate(cases):
            out = work / f"golden{i}.csv"
            if trace(HDL, arguments, out):
                runs.append(arguments)
                golden.append(out.read_bytes())
            elif i < len(CASES):
                sys.exit(f"the unmutated core fails on {' '.join(arguments)}")
        # The recorded runs that trace.sh refuses (the malformed stimulus
        # files a test shows refused) are no cases.
        cases = runs
        print(f"{len(cases)} cases", flush=True)
        jobs = []
        for name in names:
            path = HDL / "core" / pathlib.Path(name).name
            for number, line, new in mutants(path):
                if args.only in line:
                    jobs.append((pathlib.Path("core") / path.name, number, new, cases, golden,
                                 proofs))
        counts = collections.defaultdict(collections.Counter)
        with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
            for job, result in zip(jobs, pool.map(run_mutant, jobs)):
                relative, number, new = job[:3]
                if result == "stillborn":
                    counts[relative.name]["stillborn"] += 1
                    continue
                by_traces, by_proofs = result
                counts[relative.name]["killed" if by_traces else "survived"] += 1
                if proofs:
                    counts[relative.name]["proved"] += by_proofs is True
                    counts[relative.name]["only proved"] += by_proofs is True and not by_traces
                    counts[relative.name]["timed out"] += by_proofs is None
                left = [name for name, killer in (("traces", by_traces), ("proofs", by_proofs))
                        if (name == "traces" or proofs) and not killer]
                if left:
                    old = (HDL / relative).read_text().splitlines()[number - 1]
                    which = f" {' and '.join(left)}" if proofs else ""
                    print(f"survived{which}: {relative}:{number}: {old.strip()}  ->  "
                          f"{new.strip()}", flush=True)
    total = collections.Counter()
    for name in names:
        score = counts[pathlib.Path(name).name]
        total.update(score)
        if score:
            proved = (f"; the proofs {score['proved']}, {score['only proved']} of them "
                      f"alone ({score['timed out']} runs out of time)" if proofs else "")
            print(f"{pathlib.Path(name).name}: {score['killed']} of "
                  f"{score['killed'] + score['survived']} killed{proved}")
    tried = total["killed"] + total["survived"]
    print(f"{total['killed']} of {tried} mutants killed, {total['survived']} survive "
          f"({total['stillborn']} more do not analyse)")


if __name__ == "__main__":
    main()
