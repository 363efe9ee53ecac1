#!/usr/bin/env python3
"""Reads a stimulus file, the levels that a part's pins are driven to.

Usage: stimulus.py --part PART [--mclr-port-pin PIN] FILE

FILE is CSV: the header cycle,pin,level, then one change a line: from
instruction cycle `cycle` on (the first instruction starts at 0), pin `pin`
is driven to `level`, 0 or 1. Any number of pins may change in one cycle,
one line each; cycles never go back, and no pin changes twice in one
cycle. The pins are those of PART, a part of hdl/lib/parts.tsv, by the
names hdl/lib/parts.py gives them, and by the data sheets' names of the
pins that have a function: mclr for GP3/RB3, t0cki for GP2/RC5. PIN
names the port pin that the config word makes the MCLR pin (gpio3,
portb3), if any (- for none): like mclr, it is held high before its first
change; every other pin is pulled down. A malformed file is refused with its line
number and status 1.

Prints the changes for hdl/sim/trace_tb.vhd, "cycle port bit level" a
line: first the idle level of every pin the file names, at cycle 0, then
the changes. As a module: read(FILE, COLUMNS) gives the changes for the
part's columns of the part table, tb() and gpsim() the lines for the
testbench and for gpsim.
"""
import argparse
import collections
import csv
import re
import sys

import tracefile  # noqa: F401  (puts hdl/lib on the path)
import parts  # noqa: E402

# pin: the name of the pin (parts.pins), whatever name the file gives it
Change = collections.namedtuple("Change", "line cycle pin level")


class Refused(Exception):
    """A stimulus file that cannot be used; the message says why."""


def read(path, columns):
    """The changes in the file, as Changes in file order."""
    pins = parts.pins(columns)
    functions = parts.functions(columns)
    names = list(pins) + [f"{name} for {pin}" for name, pin in functions.items()]
    try:
        text = open(path, newline="").read()
    except OSError as error:
        raise Refused(f"cannot read {path}: {error.strerror}") from None
    rows = list(csv.reader(text.splitlines()))
    if not rows or [field.strip() for field in rows[0]] != ["cycle", "pin", "level"]:
        raise Refused(f"{path} line 1: the header must be cycle,pin,level")
    changes = []
    last = -1
    # the line each pin changed on in the cycle of the last change
    this_cycle = {}
    for number, row in enumerate(rows[1:], start=2):
        where = f"{path} line {number}"
        if not row:
            continue
        if len(row) != 3:
            raise Refused(f"{where}: three fields wanted, cycle,pin,level")
        cycle, pin, level = (field.strip() for field in row)
        if not re.fullmatch("[0-9]{1,15}", cycle):
            raise Refused(f"{where}: the cycle '{cycle}' is not a whole number")
        named = functions.get(pin, pin)
        if named not in pins:
            raise Refused(f"{where}: the part has no pin '{pin}' (pins: {', '.join(names)})")
        if level not in ("0", "1"):
            raise Refused(f"{where}: the level '{level}' is not 0 or 1")
        if int(cycle) < last:
            raise Refused(f"{where}: cycle {cycle} comes before cycle {last}")
        if int(cycle) > last:
            last, this_cycle = int(cycle), {}
        if named in this_cycle:
            shown = pin if pin == named else f"{pin} ({named})"
            raise Refused(f"{where}: pin {shown} changes twice in cycle {cycle}, "
                          f"on line {this_cycle[named]} too")
        this_cycle[named] = number
        changes.append(Change(number, int(cycle), named, int(level)))
    return changes


def idle_level(pin, held):
    """A pin's level before its first change: pulled down; MCLR, and the
    port pin held as MCLR, high."""
    return 1 if pin in ("mclr", held) else 0


def named(changes):
    """The pins the changes name, in the order they first come."""
    return list(dict.fromkeys(change.pin for change in changes))


def tb(changes, pins, held):
    """The testbench's lines: each pin the file names is driven from reset,
    its idle level at cycle 0 first, then its changes."""
    lines = [(0, *pins[pin], idle_level(pin, held)) for pin in named(changes)]
    lines += [(change.cycle, *pins[change.pin], change.level) for change in changes]
    return [" ".join(map(str, line)) for line in lines]


def gpsim(changes, held):
    """gpsim's commands for a start-up file: per pin an asynchronous
    stimulus on the node n_PIN, which the caller has made. gpsim reads a
    change scheduled at its cycle X first in the instruction that starts at
    X + 1, so a change at cycle C is scheduled at C - 1. A change at gpsim's
    cycle 0 makes gpsim drop the whole stimulus: changes at cycles 0 and 1
    give the pin's level at reset."""
    commands = []
    for pin in named(changes):
        initial = idle_level(pin, held)
        events = []
        for change in changes:
            if change.pin != pin:
                continue
            if change.cycle <= 1:
                initial = change.level
            else:
                events.append(f"{change.cycle - 1}, {change.level}")
        gpsim_pin = "tocki" if pin == "t0cki" else pin
        commands += [
            "stimulus asynchronous_stimulus",
            f"initial_state {initial}",
            "start_cycle 0",
            # gpsim wants at least one change: the idle level again at cycle 1.
            "{ " + (", ".join(events) or f"1, {initial}") + " }",
            f"name st_{pin}",
            "end",
            f"attach n_{gpsim_pin} st_{pin}"]
    return commands


def main():
    parser = argparse.ArgumentParser(description="Checks a stimulus file and writes it for "
                                                 "the trace testbench.")
    parser.add_argument("--part", required=True)
    parser.add_argument("--mclr-port-pin", default="-")
    parser.add_argument("file")
    args = parser.parse_args()
    columns = parts.row(args.part)
    held = None if args.mclr_port_pin == "-" else args.mclr_port_pin
    try:
        changes = read(args.file, columns)
    except Refused as refused:
        sys.exit(str(refused))
    for line in tb(changes, parts.pins(columns), held):
        print(line)


if __name__ == "__main__":
    main()
