#!/usr/bin/env python3
"""A trace with words: each line gets the instruction's mnemonic
(hdl/lib/mnemonics.py) and, with a listing, the nearest label before the
instruction with its offset, as two columns more at the end, mnemonic and
label, quoted where a comma is in them; the columns before stay as they
are.

Usage: words.py [--listing FILE.lst] TRACE

FILE.lst is gpasm's listing of the program (gpasm writes it beside the
image): a label is a name at the start of a source line that has an
address, the address of the word it stands before.
"""
import argparse
import bisect
import csv
import re
import sys

import tracefile  # noqa: F401  (puts hdl/lib on the path)
import mnemonics  # noqa: E402

# LOC, the object code and the line number, then the source text
LISTED = re.compile(r"([0-9A-F]{4})   [0-9A-F ]{12}\s*\d{5} (.*)")


def labels(path):
    """The program's labels as sorted [(address, name)]."""
    found = {}
    with open(path, errors="replace") as listing:
        for line in listing:
            match = LISTED.match(line.rstrip("\n"))
            if match and re.match(r"[A-Za-z_]", match.group(2)):
                name = re.match(r"[\w.]+", match.group(2)).group(0)
                found.setdefault(name, int(match.group(1), 16))
    return sorted((address, name) for name, address in found.items())


def nearest(table, pc):
    """The label at or before pc, with its offset: name or name+N."""
    i = bisect.bisect_right([address for address, _ in table], pc) - 1
    if i < 0:
        return ""
    address, name = table[i]
    return name if address == pc else f"{name}+{pc - address}"


def main():
    parser = argparse.ArgumentParser(description="Adds the instructions' words to a trace.")
    parser.add_argument("--listing")
    parser.add_argument("trace")
    args = parser.parse_args()
    try:
        table = labels(args.listing) if args.listing else None
    except OSError as error:
        sys.exit(f"cannot read the listing {args.listing}: {error.strerror}")
    out = csv.writer(sys.stdout, lineterminator="\n")
    with open(args.trace) as trace:
        header = trace.readline().rstrip("\n")
        sys.stdout.write(header + ",mnemonic" + (",label" if table is not None else "") + "\n")
        for text in trace:
            fields = text.rstrip("\n").split(",")
            words = [mnemonics.of(int(fields[3], 16))]
            if table is not None:
                words.append(nearest(table, int(fields[2], 16)))
            sys.stdout.write(text.rstrip("\n") + ",")
            out.writerow(words)


if __name__ == "__main__":
    main()
