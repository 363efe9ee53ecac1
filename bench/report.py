#!/usr/bin/env python3
"""Prints the benchmark table from the files that run.sh leaves: for every
command its median wall time, CPU time (user + system) and page faults."""
import json
import statistics
import sys
from pathlib import Path

work = Path(sys.argv[1])
WORDS_PER_RECORD = 8


class Run:
    """The medians of one command over every round."""

    def __init__(self, wall, cpu, faults):
        self.wall, self.cpu, self.faults = wall, cpu, faults

    def cells(self, name=""):
        prefix = f"{name} " if name else ""
        return (f"{prefix}{self.wall * 1e3:.2f} ms", f"{self.cpu * 1e3:.2f} ms",
                f"{self.faults:,.0f}")


def medians(name):
    """The runs of `name`'s commands, in the order the first round ran them
    (each later round starts further on). hyperfine gives each round's wall
    times and its mean CPU time; the page faults come one a round."""
    walls, cpus, faults = {}, {}, {}
    rounds = sorted(work.glob(f"{name}.*.json"),
                    key=lambda path: int(path.name.split(".")[-2]))
    for path in rounds:
        for result in json.loads(path.read_text())["results"]:
            walls.setdefault(result["command"], []).extend(result["times"])
            cpus.setdefault(result["command"], []).append(
                result["user"] + result["system"])
    for line in (work / f"{name}.faults").read_text().splitlines():
        command, count = line.rsplit("\t", 1)
        faults.setdefault(command, []).append(int(count))
    return [Run(statistics.median(walls[c]), statistics.median(cpus[c]),
                statistics.median(faults[c])) for c in walls]


def verdict(ok):
    return "met" if ok else "MISSED"


def ratio_row(case, what, value, limit):
    return (case, "", "", "", "", "", "", f"{what} {value:.3f}", f"<= {limit}",
            verdict(value <= limit))


rows = []
full, srec, full_crlf, srec_crlf = medians("full")
for ends, ours, theirs in (("", full, srec), (", CR LF", full_crlf, srec_crlf)):
    rows.append((f"full image, 10,000 words{ends}", *ours.cells(),
                 *theirs.cells("srec_cat"), f"wall {ours.wall / theirs.wall:.3f}",
                 "<= 0.25", verdict(ours.wall / theirs.wall <= 0.25)))
rows.append(ratio_row("full image, CR LF vs LF", "CPU", full_crlf.cpu / full.cpu, 1.05))

stress, floor, stress_crlf = medians("stress")
for ends, ours in (("", stress), (", CR LF", stress_crlf)):
    case = f"stress, 800,000 words{ends}"
    rows.append((case, *ours.cells(), *floor.cells("dd"),
                 f"CPU {ours.cpu / floor.cpu:.3f}", "<= 1.2",
                 verdict(ours.cpu / floor.cpu <= 1.2)))
    rows.append(ratio_row(case, "wall", ours.wall / floor.wall, 1.3))
    rows.append(ratio_row(case, "faults", ours.faults / floor.faults, 2))
rows.append(ratio_row("stress, CR LF vs LF", "CPU", stress_crlf.cpu / stress.cpu, 1.03))

times = dict(zip((10000, 100000, 1000000), medians("scale")))
for records, run in times.items():
    words = records * WORDS_PER_RECORD
    rss = int((work / f"scale{records}.rss").read_text().split()[-1]) * 1024
    budget = 8 * words + 4 * 2**20
    rows.append((f"scale, {records:,} records", *run.cells(),
                 f"{run.wall / words * 1e9:.1f} ns/word", "", "",
                 f"peak {rss / 2**20:.1f} MiB of {budget / 2**20:.1f}",
                 "<= 8 B/word + 4 MiB", verdict(rss <= budget)))
for small, big in ((10000, 100000), (100000, 1000000)):
    growth = times[big].wall / times[small].wall
    rows.append(ratio_row(f"growth {small:,} -> {big:,}", "wall", growth, 11))

header = ("case", "morvelin wall", "CPU", "faults", "reference wall", "CPU",
          "faults", "ratio", "target", "")
widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
for row in [header, ["-" * w for w in widths]] + rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")
