#!/usr/bin/env python3
"""Reads a stimulus file, the levels that a part's pins are driven to.

Usage: stimulus.py FILE PINS FORM [MCLR]

FILE is CSV: the header cycle,pin,level, then one change a line, cycles
rising: from instruction cycle `cycle` on (the first instruction starts at
0), pin `pin` is driven to `level`, 0 or 1. PINS names the part's pins,
space-separated, each as NAME=PORT.BIT (PORT 5, 6 or 7) or NAME=0.BIT for a
pin of its own (bit 0 MCLR, bit 1 T0CKI). MCLR names the port pin that the
config word makes the MCLR pin (gpio3, portb3), if any: like mclr, it is
held high before its first change; every other pin is pulled down. A malformed file is refused with
its line number and status 1. FORM says what is printed:

  tb     "cycle port bit level" a change, for hdl/sim/trace_tb.vhd: first
         the idle level of every pin named, at cycle 0
  gpsim  gpsim commands for a start-up file: per pin an asynchronous
         stimulus on the node n_PIN, which the caller has made
  names  the pins the file names, one a line
"""
import csv
import re
import sys

# The level of a pin before its first change: pulled down; MCLR held high.
IDLE = {"mclr": 1}


def fail(message):
    sys.exit(message)


def read(path, pins):
    """The changes in the file, as (line, cycle, pin, level) in file order."""
    try:
        text = open(path, newline="").read()
    except OSError as error:
        fail(f"cannot read {path}: {error.strerror}")
    rows = list(csv.reader(text.splitlines()))
    if not rows or [field.strip() for field in rows[0]] != ["cycle", "pin", "level"]:
        fail(f"{path} line 1: the header must be cycle,pin,level")
    changes = []
    last = -1
    for number, row in enumerate(rows[1:], start=2):
        where = f"{path} line {number}"
        if not row:
            continue
        if len(row) != 3:
            fail(f"{where}: three fields wanted, cycle,pin,level")
        cycle, pin, level = (field.strip() for field in row)
        if not re.fullmatch("[0-9]{1,15}", cycle):
            fail(f"{where}: the cycle '{cycle}' is not a whole number")
        if pin not in pins:
            fail(f"{where}: the part has no pin '{pin}' (pins: {' '.join(pins)})")
        if level not in ("0", "1"):
            fail(f"{where}: the level '{level}' is not 0 or 1")
        if int(cycle) <= last:
            fail(f"{where}: cycle {cycle} does not come after cycle {last}")
        last = int(cycle)
        changes.append((number, int(cycle), pin, int(level)))
    return changes


def tb(changes, pins, idle):
    """Each pin the file names is driven from reset: its idle level at
    cycle 0 first, then its changes."""
    for pin in dict.fromkeys(change[2] for change in changes):
        port, bit = pins[pin].split(".")
        print(0, port, bit, idle.get(pin, 0))
    for _, cycle, pin, level in changes:
        port, bit = pins[pin].split(".")
        print(cycle, port, bit, level)


def gpsim(changes, idle):
    """gpsim reads a change scheduled at its cycle X first in the
    instruction that starts at X + 1, so a change at cycle C is scheduled
    at C - 1. A change at gpsim's cycle 0 makes gpsim drop the whole
    stimulus: changes at cycles 0 and 1 give the pin's level at reset."""
    for pin in dict.fromkeys(change[2] for change in changes):
        initial = idle.get(pin, 0)
        events = []
        for _, cycle, name, level in changes:
            if name != pin:
                continue
            if cycle <= 1:
                initial = level
            else:
                events.append(f"{cycle - 1}, {level}")
        gpsim_pin = "tocki" if pin == "t0cki" else pin
        print("stimulus asynchronous_stimulus")
        print(f"initial_state {initial}")
        print("start_cycle 0")
        # gpsim wants at least one change: the idle level again at cycle 1.
        print("{ " + (", ".join(events) or f"1, {initial}") + " }")
        print(f"name st_{pin}")
        print("end")
        print(f"attach n_{gpsim_pin} st_{pin}")


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[3] not in ("tb", "gpsim", "names"):
        sys.exit(__doc__)
    path, pin_list, form = sys.argv[1:4]
    idle = dict(IDLE)
    if len(sys.argv) == 5:
        idle[sys.argv[4]] = 1
    pins = dict(item.split("=") for item in pin_list.split())
    changes = read(path, pins)
    if form == "tb":
        tb(changes, pins, idle)
    elif form == "gpsim":
        gpsim(changes, idle)
    else:
        print("\n".join(dict.fromkeys(change[2] for change in changes)))


main()
