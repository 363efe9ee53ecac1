#!/usr/bin/env python3
"""A trace with words: each line gets the instruction's mnemonic
(hdl/lib/mnemonics.py) and, with a listing, the nearest label before the
instruction with its offset, as two columns more at the end, mnemonic and
label, quoted where a comma is in them; the columns before stay as they
are.

Usage: words.py [--listing FILE.lst] TRACE
       words.py [--listing FILE.lst] --table OUT

With --table, OUT gets the two columns' texts for the compiled core to
write itself (hdl/fast/fast_main.cpp --words): the mnemonic column of each
of the 4096 codes, then with a listing the label column of each of the 2048
addresses, a line each, quoted for CSV as in a trace.

FILE.lst is gpasm's listing of the program (gpasm writes it beside the
image): a label is a name at the start of a source line that has an
address, the address of the word it stands before.
"""
import argparse
import bisect
import csv
import io
import re
import signal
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


def quoted(text):
    """A CSV field as csv.writer writes it in a row of more than one."""
    if not text:
        return ""
    field = io.StringIO()
    csv.writer(field, lineterminator="").writerow([text])
    return field.getvalue()


def write_table(table, path):
    with open(path, "w") as out:
        for code in range(4096):
            out.write(quoted(mnemonics.of(code)) + "\n")
        if table is not None:
            for pc in range(2048):
                out.write(quoted(nearest(table, pc)) + "\n")


def main():
    # a reader that stops reading (head) ends the program quietly
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    parser = argparse.ArgumentParser(description="Adds the instructions' words to a trace.")
    parser.add_argument("--listing")
    parser.add_argument("--table")
    parser.add_argument("trace", nargs="?")
    args = parser.parse_args()
    if (args.table is None) == (args.trace is None):
        parser.error("give a TRACE or --table OUT")
    try:
        table = labels(args.listing) if args.listing else None
    except OSError as error:
        sys.exit(f"cannot read the listing {args.listing}: {error.strerror}")
    if args.table:
        write_table(table, args.table)
        return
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
