#!/usr/bin/env python3
"""Reads a stimulus file: what drives a part's pins from outside, and when.

Usage: stimulus.py --part PART --fosc HZ FILE

prints the changes for the trace testbenches (trace_tb.vhd, fast_main.cpp),
"cycle port bit level" a line in the order they come, level 2 for a pin that
nothing drives. A file that cannot be used ends it with status 1 and the
line's number.

The file has a line per change, TIME,PIN,LEVEL, after an optional header
cycle,pin,level (or time,pin,level); blank lines and comments (from a # at
the start of a line, or after a space) are left out. The lines may come in
any order: the changes are taken in time order, those of one cycle in the
order of the file.

  TIME   an instruction cycle, counted from reset (the first instruction
         starts in cycle 0), or a time with a unit, ns, us, ms or s (1.5ms),
         from reset at the run's Fosc: the first cycle that starts at or
         after it, cycle ceil(t * Fosc / 4)
  PIN    a pin of the part in any letter case: gpio0, porta2, portb0,
         portc5 (the pins' own names), GP0, RA2, RB0, RC5 (the data
         sheets'), mclr and t0cki (the pins that have those functions)
  LEVEL  0 or 1, driven from that cycle on; z, driven by nothing (a pin with
         its weak pull-up on then reads 1, any other input 0); or
         uart:BAUD:TEXT, TEXT sent into the pin as 8N1 serial at BAUD from
         that time on: a bit of idle 1, the frames back to back, then 1
         again. TEXT takes the escapes \\r, \\n, \\t, \\\\ and \\xHH.

A pin that no line names is driven by nothing from reset. A pin set twice
in one cycle, or while serial text goes into it, is refused.

As a module: read(FILE, COLUMNS, FOSC) gives the changes for the part's
columns of the part table, tb() and gpsim() the lines for the testbenches
and for gpsim.
"""
import argparse
import collections
import fractions
import math
import re
import sys

import tracefile  # noqa: F401  (puts hdl/lib on the path)
import parts  # noqa: E402

# level: 0, 1, or None where nothing drives the pin; pin: its name
# (parts.pins), whatever name the file gives it
Change = collections.namedtuple("Change", "line cycle pin level")
# The last cycle a run can reach: the GHDL testbench counts in a natural.
LAST_CYCLE = 2 ** 31 - 2
UNITS = {"ns": fractions.Fraction(1, 10 ** 9), "us": fractions.Fraction(1, 10 ** 6),
         "ms": fractions.Fraction(1, 10 ** 3), "s": fractions.Fraction(1)}
HEADERS = (["cycle", "pin", "level"], ["time", "pin", "level"])
# gpsim's drive of a pin (measured in gpsim 0.31: 20 kOhm weak pull-ups):
# two pullup modules on the pin's node, rel_PIN, 1 MOhm to 0 V for good
# (a pull-up makes a 1 against it, without one the pin is 0), and drv_PIN,
# whose resistance the stimulus switches between DRIVING, the 1 kOhm source
# that asynchronous_stimulus is, which loses against the pin's own driver,
# and OFF, and whose voltage it sets only while OFF or driving: so no
# change passes through another level within its cycle, whatever order
# gpsim takes a cycle's stimuli in.
RELEASED = 1e6
DRIVING, OFF = 1000, 1e9
VOLTS = {0: 0, 1: 5}


class Refused(Exception):
    """A stimulus file that cannot be used; the message says why."""


def cycle_of(text, fosc, where):
    """The cycle a TIME field gives."""
    match = re.fullmatch(r"(\d+(?:\.\d*)?|\.\d+)\s*(ns|us|ms|s)?", text)
    if not match or (match.group(2) is None and not match.group(1).isdigit()):
        raise Refused(f"{where}: the time '{text}' is neither a whole number of cycles nor a "
                      "number with a unit (ns, us, ms, s)")
    if match.group(2) is None:
        cycle = int(match.group(1))
    else:
        seconds = fractions.Fraction(match.group(1)) * UNITS[match.group(2)]
        cycle = math.ceil(seconds * fosc / 4)
    if cycle > LAST_CYCLE:
        raise Refused(f"{where}: the time '{text}' is cycle {cycle}, past the last cycle a run "
                      f"reaches, {LAST_CYCLE}")
    return cycle


def serial_bytes(text, where):
    """TEXT with its escapes, as bytes."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] != "\\":
            out += text[i].encode()
            i += 1
            continue
        escape = text[i + 1:i + 2]
        if escape in ("r", "n", "t", "\\"):
            out += {"r": b"\r", "n": b"\n", "t": b"\t", "\\": b"\\"}[escape]
            i += 2
        elif escape == "x" and re.fullmatch("[0-9A-Fa-f]{2}", text[i + 2:i + 4]):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            raise Refused(f"{where}: '\\{escape}' in the serial text is no escape: use \\r, \\n, "
                          "\\t, \\\\ or \\xHH")
    return bytes(out)


def serial(line, cycle, pin, level, fosc, where):
    """The changes that send a uart:BAUD:TEXT level, and the cycle after the
    last stop bit."""
    match = re.fullmatch(r"uart:([1-9][0-9]*):(.*)", level, re.S)
    if not match:
        raise Refused(f"{where}: the level '{level}' is not 0, 1, z or uart:BAUD:TEXT")
    baud, data = int(match.group(1)), serial_bytes(match.group(2), where)
    bit = fractions.Fraction(fosc, 4 * baud)          # instruction cycles a bit
    if bit < 1:
        raise Refused(f"{where}: {baud} baud is more than one bit an instruction cycle at "
                      f"Fosc {fosc} Hz")
    levels = [1]
    for byte in data:
        levels += [0] + [byte >> i & 1 for i in range(8)] + [1]
    changes, last = [], None
    for i, value in enumerate(levels):
        at = cycle + math.ceil(i * bit)
        if value != last:
            changes.append(Change(line, at, pin, value))
            last = value
    end = cycle + math.ceil(len(levels) * bit)
    if end > LAST_CYCLE:
        raise Refused(f"{where}: the serial text goes on past the last cycle a run reaches, "
                      f"{LAST_CYCLE}")
    return changes, end


def lines(path):
    """(number, text) of the file's lines that hold something, comments
    left out."""
    try:
        # a spreadsheet's file may start with a byte order mark
        text = open(path, newline="", encoding="utf-8-sig").read()
    except OSError as error:
        raise Refused(f"cannot read {path}: {error.strerror}") from None
    except UnicodeDecodeError as error:
        raise Refused(f"{path} is no UTF-8 text (byte {error.start})") from None
    for number, line in enumerate(text.splitlines(), start=1):
        line = re.sub(r"(^|\s)#.*$", "", line).strip()
        if line:
            yield number, line


def read(path, columns, fosc):
    """The changes in the file, in the order they come: by cycle, those of
    one cycle in file order."""
    names = sorted(set(parts.aliases(columns)) - set(parts.pins(columns)))
    known = ", ".join(list(parts.pins(columns)) + [name.upper() for name in names])
    changes, sends = [], []
    first = True
    for number, text in lines(path):
        where = f"{path} line {number}"
        fields = [field.strip() for field in text.split(",", 2)]
        if first:
            first = False
            if not re.match(r"[0-9.]", fields[0]):
                if [field.lower() for field in fields] not in HEADERS:
                    raise Refused(f"{where}: the header must be cycle,pin,level (or "
                                  "time,pin,level), or left out")
                continue
        if len(fields) != 3:
            raise Refused(f"{where}: three fields wanted, time,pin,level")
        cycle = cycle_of(fields[0], fosc, where)
        pin = parts.pin_named(columns, fields[1])
        if pin is None:
            raise Refused(f"{where}: the part has no pin '{fields[1]}' (pins: {known})")
        level = fields[2].lower()
        if level in ("0", "1", "z"):
            changes.append(Change(number, cycle, pin, None if level == "z" else int(level)))
        else:
            sent, end = serial(number, cycle, pin, fields[2], fosc, where)
            changes += sent
            sends.append((pin, cycle, end, number))
    changes.sort(key=lambda change: change.cycle)          # stable: file order within a cycle
    check(path, changes, sends)
    return changes


def check(path, changes, sends):
    """Refuses a pin set twice in one cycle, or while serial text goes into it."""
    seen = {}
    for change in changes:
        if (change.pin, change.cycle) in seen and seen[change.pin, change.cycle] != change.line:
            raise Refused(f"{path} line {change.line}: pin {change.pin} changes twice in cycle "
                          f"{change.cycle}, on line {seen[change.pin, change.cycle]} too")
        seen[change.pin, change.cycle] = change.line
    for pin, start, end, line in sends:
        for change in changes:
            if change.pin == pin and change.line != line and start <= change.cycle < end:
                raise Refused(f"{path} line {change.line}: pin {pin} changes in cycle "
                              f"{change.cycle}, while line {line} sends serial text into it "
                              f"(cycles {start} to {end - 1})")


def named(changes):
    """The pins the changes name, in the order they first come."""
    return list(dict.fromkeys(change.pin for change in changes))


def tb(changes, pins):
    """The testbenches' lines: cycle, port, bit and level, 2 where nothing
    drives the pin."""
    return [f"{change.cycle} {pins[change.pin][0]} {pins[change.pin][1]} "
            f"{2 if change.level is None else change.level}" for change in changes]


def gpsim(changes):
    """gpsim's commands for a start-up file, which has given each pin PIN
    the modules rel_PIN and drv_PIN, drv_PIN OFF (driven by nothing): per
    pin that changes, attribute stimuli on drv_PIN's resistance and
    voltage. gpsim reads a change scheduled at its cycle X first in the
    instruction that starts at X + 1, so a change at cycle C is scheduled
    at C - 1. A change at gpsim's cycle 0 makes gpsim drop the whole
    stimulus: changes at cycles 0 and 1 give the pin's drive at reset, set
    on the module. A release sets the voltage of the next level driven a
    cycle later, while the drive is OFF (in its own cycle where the next
    comes at once)."""
    commands = []
    for pin in named(changes):
        module = f"drv_{'tocki' if pin == 't0cki' else pin}"
        initial = None
        events = []
        for change in changes:
            if change.pin != pin:
                continue
            if change.cycle <= 1:
                initial = change.level
            else:
                events.append((change.cycle - 1, change.level))
        first = next((level for _, level in events if level is not None), 0)
        volts = VOLTS[initial if initial is not None else first]
        commands += [f"{module}.voltage = {volts}",
                     f"{module}.resistance = {OFF if initial is None else DRIVING}"]
        # the next level driven after each event, if any
        coming, following = [], None
        for _, new in reversed(events):
            coming.append(following)
            following = new if new is not None else following
        coming.reverse()
        voltage, resistance = [], []
        level = initial
        for i, (cycle, new) in enumerate(events):
            if new is None:
                if level is not None:
                    resistance.append((cycle, OFF))
                after = events[i + 1][0] if i + 1 < len(events) else None
                if coming[i] is not None and VOLTS[coming[i]] != volts and after != cycle + 1:
                    volts = VOLTS[coming[i]]
                    voltage.append((cycle + 1, volts))
            else:
                if VOLTS[new] != volts:
                    volts = VOLTS[new]
                    voltage.append((cycle, volts))
                if level is None:
                    resistance.append((cycle, DRIVING))
            level = new
        for attribute, values in (("voltage", voltage), ("resistance", resistance)):
            if values:
                text = ", ".join(f"{cycle}, {value}" for cycle, value in values)
                commands += ["stimulus attribute_stimulus", "start_cycle 0", f"{{ {text} }}",
                             f"name {attribute}_{module}", "end",
                             f"attach {attribute}_{module} {module}.{attribute}"]
    return commands


def main():
    parser = argparse.ArgumentParser(description="Checks a stimulus file and writes it for "
                                                 "the trace testbenches.")
    parser.add_argument("--part", required=True)
    parser.add_argument("--fosc", required=True, type=int)
    parser.add_argument("file")
    args = parser.parse_args()
    columns = parts.row(args.part)
    try:
        changes = read(args.file, columns, args.fosc)
    except Refused as refused:
        sys.exit(str(refused))
    for line in tb(changes, parts.pins(columns)):
        print(line)


if __name__ == "__main__":
    main()
