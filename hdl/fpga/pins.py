#!/usr/bin/env python3
"""The chip's pins in board clocks and in instruction cycles, for
hdl/fpga/compare.sh.

Usage: pins.py clocks BUILD CYCLES
       pins.py stimulus BUILD FILE HELD GIVEN RTL CHIP
       pins.py compare BUILD CYCLES RTL NETLIST ROUTED [NAME TRACE LINES]...

BUILD is the build's build.txt (NAME=VALUE lines, hdl/fpga/build.sh): the
part, and the instruction rate as step and modulus, instruction cycles per
board clock, after power_on clocks of power-on reset. Instruction cycle 0
starts at board clock edge power_on - 1, the last of the reset, and cycle
k at the first edge at or after k * modulus / step clocks later
(clock_enable.vhd): start(k) below.

clocks    prints the board clocks that run CYCLES instruction cycles, up
          to the edge that ends the last.
stimulus  reads FILE, a stimulus file as hdl/trace.sh takes it (- for
          none), for the part, whose port pin HELD (or -) is the MCLR pin,
          held high until FILE changes it. It writes GIVEN, FILE with every
          port pin that it does not name driven low from cycle 0: the chip
          has no weak pull-ups on its pins, and the traces then see the
          levels the chip sees. It writes the levels outside for the
          harnesses from GIVEN, every pin at its idle level first: RTL as
          "clock port bit level" lines (ports_tb.vhd), CHIP as "clock pin
          level" (ports_tb.cpp, the pin numbered in hdl/lib/parts.py's
          order). The system reads its pins through a flip-flop, at the
          board clock edge or half a clock after it (pic12_system.vhd): a
          change at cycle C comes in board clock start(C), before the edge
          where C starts, and the instruction starting in cycle C is the
          first to see it, as in the trace testbench.
compare   reads what the RTL (ports_tb.vhd), yosys's netlist and the design
          read back from the bitstream (ports_tb.cpp) drove, and fails
          unless the three drove every pin alike at every board clock, the
          pins changed only at the edges where instruction cycles start,
          and in the cycle after each instruction's first the pins are
          those that each trace (hdl/trace.sh or hdl/gpsim-trace.sh) gives
          for its first LINES lines: driven to the port's level where its
          TRIS bit is 0, else not driven.
"""
import sys

import pathlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sim"))
import tracefile  # noqa: E402  (it finds hdl/lib)
import parts  # noqa: E402
import stimulus as stimulus_file  # noqa: E402


def fail(message):
    sys.exit(f"compare.sh: {message}")


class Build:
    """What pins.py needs of a build."""

    def __init__(self, path):
        values = dict(line.rstrip("\n").split("=", 1) for line in open(path) if "=" in line)
        self.columns = parts.row(values["part"])
        self.pins = parts.pins(self.columns)
        self.port_pins = [name for name, (port, _) in self.pins.items() if port]
        self.step, self.modulus = int(values["step"]), int(values["modulus"])
        self.power_on = int(values["power_on"])

    def start(self, k):
        """The board clock edge where instruction cycle k starts."""
        return self.power_on - 1 + -(-k * self.modulus // self.step)

    def cycle_at(self, clock):
        """The instruction cycle under way after edge `clock` (-1: the
        power-on reset)."""
        if clock < self.power_on - 1:
            return -1
        k = (clock - self.power_on + 1) * self.step // self.modulus
        while self.start(k + 1) <= clock:
            k += 1
        return k


def stimulus(build, path, held, given, rtl, chip):
    """The stimulus file completed, and its levels for the harnesses."""
    held = None if held == "-" else held
    try:
        changes = stimulus_file.read(path, build.columns) if path != "-" else []
    except stimulus_file.Refused as refused:
        fail(str(refused))
    named = stimulus_file.named(changes)
    low = [name for name in build.port_pins if name not in named and name != held]
    changes = [stimulus_file.Change(0, 0, name, 0) for name in low] + changes
    with open(given, "w") as given_file:
        print("cycle,pin,level", file=given_file)
        for change in changes:
            print(f"{change.cycle},{change.pin},{change.level}", file=given_file)
    events = [(0, name, stimulus_file.idle_level(name, held)) for name in build.pins]
    events += [(0 if change.cycle == 0 else build.start(change.cycle), change.pin, change.level)
               for change in changes]
    events.sort(key=lambda event: event[0])
    order = list(build.pins)
    with open(rtl, "w") as rtl_file, open(chip, "w") as chip_file:
        for clock, name, level in events:
            print(clock, *build.pins[name], level, file=rtl_file)
            print(clock, order.index(name), level, file=chip_file)


def read_rtl(build, path):
    """ports_tb.vhd's lines as (clock, pins): the latches and TRIS of ports
    5 to 7, most significant bit first, as one character a port pin, where
    the pins change."""
    changes = []
    for line in open(path):
        clock, bits = line.split()
        text = ""
        for name in build.port_pins:
            port, bit = build.pins[name]
            at = 8 * (port - 5) + 7 - bit
            text += "z" if bits[24 + at] == "1" else bits[at]
        if not changes or text != changes[-1][1]:
            changes.append((int(clock), text))
    return changes


def read_chip(path):
    return [(int(clock), text) for clock, text in (line.split() for line in open(path))]


def expected(build, line):
    """The pins as a trace line leaves them, one set of allowed characters
    a port pin: the T0CKI pin may also be an input where TRIS says output,
    since it follows T0CS only when TRIS is loaded (pic12_ports.vhd)."""
    columns = build.columns
    t0cki = tuple(map(int, columns["t0cki"].split("."))) if columns["t0cki"] != "-" else None
    allowed = []
    for name in build.port_pins:
        port, bit = build.pins[name]
        level = str(tracefile.bit(line.value(f"r{port}"), bit))
        if columns["fosc4"] == "yes" and (port, bit) == (6, 2) and tracefile.bit(line.value("r5"), 0):
            allowed.append("1")
        elif port == 6 and tracefile.bit(int(columns["inputs6"], 16), bit):
            allowed.append("z")
        elif tracefile.bit(line.value(f"tris{port}"), bit):
            allowed.append("z")
        elif (port, bit) == t0cki:
            allowed.append("z" + level)
        else:
            allowed.append(level)
    return allowed


def compare(build, cycles, designs, traces):
    names = ("RTL", "netlist", "routed")
    columns = " ".join(build.port_pins)
    print(f"pins: {columns} (0 or 1 driven, z not driven)")
    # every design's pins after each edge where any changed
    states = [dict(changes) for changes in designs]
    clocks = sorted(set().union(*states))
    now = [None] * 3
    for clock in clocks:
        for i, state in enumerate(states):
            now[i] = state.get(clock, now[i])
        if len(set(now)) > 1:
            pin = next(p for p in range(len(now[0])) if len({state[p] for state in now}) > 1)
            fail(f"first difference in instruction cycle {build.cycle_at(clock)} (board clock "
                 f"{clock}), pin {build.port_pins[pin]}: " +
                 ", ".join(f"{name} {state[pin]}" for name, state in zip(names, now)))
    rtl = designs[0]
    for (clock, text), (_, before) in zip(rtl[1:], rtl):
        k = build.cycle_at(clock)
        if clock != build.start(k):
            pin = next(build.port_pins[p] for p in range(len(text)) if text[p] != before[p])
            fail(f"pin {pin} changed at board clock {clock}, within instruction cycle {k}, which "
                 f"started at clock {build.start(k)}: the pins change only as an instruction cycle "
                 f"starts, at k * 4 / Fosc")
    # the pins in each instruction cycle
    pins = []
    changes = iter(rtl)
    change = next(changes)
    state = None
    for k in range(cycles):
        while change and change[0] <= build.start(k):
            state = change[1]
            change = next(changes, None)
        pins.append(state)
    print(f"RTL, netlist, routed: the pins agree in all {cycles} instruction cycles "
          f"({build.start(cycles) + 1} board clocks), each starting as it should")
    for name, path, count in traces:
        _, lines = tracefile.read(path)
        compared = 0
        for line in lines[:count]:
            k = line.value("cycle") + 1
            if k >= cycles:
                break
            allowed = expected(build, line)
            for pin, (got, want) in enumerate(zip(pins[k], allowed)):
                if got not in want:
                    fail(f"instruction cycle {k}, after line {line.value('n')} of {name}'s trace "
                         f"(at {line['pc']}), pin {build.port_pins[pin]}: RTL, netlist, routed {got}, "
                         f"{name} {want[-1]}")
            compared += 1
        print(f"{name}: the pins agree with its first {compared} instructions")


def main():
    command = sys.argv[1:2]
    if command == ["clocks"] and len(sys.argv) == 4:
        build = Build(sys.argv[2])
        print(build.start(int(sys.argv[3])) + 1)
    elif command == ["stimulus"] and len(sys.argv) == 8:
        stimulus(Build(sys.argv[2]), *sys.argv[3:])
    elif command == ["compare"] and len(sys.argv) >= 7 and (len(sys.argv) - 7) % 3 == 0:
        build = Build(sys.argv[2])
        designs = [read_rtl(build, sys.argv[4])] + [read_chip(path) for path in sys.argv[5:7]]
        rest = sys.argv[7:]
        traces = [(rest[i], rest[i + 1], int(rest[i + 2])) for i in range(0, len(rest), 3)]
        compare(build, int(sys.argv[3]), designs, traces)
    else:
        sys.exit(__doc__)


main()
