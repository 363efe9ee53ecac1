#!/usr/bin/env python3
"""Prints the benchmark table from the JSON files that run.sh leaves."""
import json
import statistics
import sys
from pathlib import Path

work = Path(sys.argv[1])
WORDS_PER_RECORD = 8


def medians(name):
    """The median time of each command over every round of `name`, in the
    order the first round ran them (each later round starts further on)."""
    times = {}
    rounds = sorted(work.glob(f"{name}.*.json"),
                    key=lambda path: int(path.name.split(".")[-2]))
    for path in rounds:
        for result in json.loads(path.read_text())["results"]:
            times.setdefault(result["command"], []).extend(result["times"])
    return [statistics.median(each) for each in times.values()]


def verdict(ok):
    return "met" if ok else "MISSED"


def crlf_row(name, crlf, lf):
    """CR LF line ends against LF ones, on the same words."""
    return (f"{name}, CR LF vs LF", "", "", f"{crlf / lf:.3f}", "<= 1.05",
            verdict(crlf / lf <= 1.05))


rows = []
full, srec, full_crlf, srec_crlf = medians("full")
for ends, ours, srec in (("", full, srec), (", CR LF", full_crlf, srec_crlf)):
    rows.append((f"full image, 10,000 words{ends}", f"{ours * 1e3:.2f} ms",
                 f"srec_cat {srec * 1e3:.2f} ms", f"{ours / srec:.3f}",
                 "<= 0.25", verdict(ours / srec <= 0.25)))
rows.append(crlf_row("full image", full_crlf, full))
stress, floor, stress_crlf = medians("stress")
for ends, ours in (("", stress), (", CR LF", stress_crlf)):
    rows.append((f"stress, 800,000 words{ends}", f"{ours * 1e3:.1f} ms",
                 f"dd floor {floor * 1e3:.1f} ms", f"{ours / floor:.2f}",
                 "<= 1.5", verdict(ours / floor <= 1.5)))
rows.append(crlf_row("stress", stress_crlf, stress))
times = dict(zip((10000, 100000, 1000000), medians("scale")))
for records, t in times.items():
    words = records * WORDS_PER_RECORD
    rss = int((work / f"scale{records}.rss").read_text().split()[-1]) * 1024
    budget = 8 * words + 4 * 2**20
    rows.append((f"scale, {records:,} records", f"{t * 1e3:.1f} ms",
                 f"{t / words * 1e9:.1f} ns/word",
                 f"peak {rss / 2**20:.1f} MiB of {budget / 2**20:.1f}",
                 "<= 8 B/word + 4 MiB", verdict(rss <= budget)))
for small, big in ((10000, 100000), (100000, 1000000)):
    growth = times[big] / times[small]
    rows.append((f"growth {small:,} -> {big:,}", "", "", f"{growth:.2f}x",
                 "<= 11x", verdict(growth <= 11)))

header = ("case", "morvelin", "reference", "ratio", "target", "")
widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(6)]
for row in [header, ["-" * w for w in widths]] + rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")
