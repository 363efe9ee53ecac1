#!/usr/bin/env python3
"""The chip's pins in board clocks and in instruction cycles, for
hdl/fpga/compare.sh.

Usage: pins.py clocks --build BUILD --cycles CYCLES
       pins.py stimulus --build BUILD [--file FILE] --given GIVEN --rtl RTL --chip CHIP
       pins.py compare --build BUILD --cycles CYCLES --rtl RTL --netlist NETLIST
                       --routed ROUTED --given GIVEN --case TEXT [--trace NAME TRACE LINES]...
       pins.py uart --build BUILD --uart PIN:BAUD --rtl RTL --outside OUTSIDE --clocks N

BUILD is the build's build.txt (NAME=VALUE lines, hdl/fpga/build.sh): the
part, Fosc, and the instruction rate as step and modulus, instruction cycles
per board clock, after power_on clocks of power-on reset. Instruction cycle 0
starts at board clock edge power_on - 1, the last of the reset, and cycle
k at the first edge at or after k * modulus / step clocks later
(clock_enable.vhd): start(k) below.

clocks    prints the board clocks that run CYCLES instruction cycles, up
          to the edge that ends the last.
stimulus  reads FILE, a stimulus file as hdl/trace.sh takes it, for the
          part. Every pin of the chip has the iCE40's pull-up (board.py):
          a pin that nothing drives reads 1, whatever OPTION says, since an
          iCE40 cannot switch a pull-up while it runs. It writes GIVEN, the
          levels as the chip sees them for the traces, a level z and a pin
          FILE does not name being a 1 from outside, and the same levels
          for the harnesses: RTL as "clock port bit level" lines
          (ports_tb.vhd), CHIP as "clock pin level" (ports_tb.cpp, the pin
          numbered in hdl/lib/parts.py's order). The system reads its pins
          through a flip-flop, at the board clock's edge or half a clock
          after it (pic12_system.vhd): a change at cycle C comes in board
          clock start(C), before the edge where C starts, and the
          instruction starting in cycle C is the first to see it, as in
          the trace testbench.
compare   reads what the RTL (ports_tb.vhd), yosys's netlist and the design
          read back from the bitstream (ports_tb.cpp) drove, and fails
          unless the three drove every pin alike at every board clock, the
          pins changed only at the edges where instruction cycles start,
          and in the cycle after each instruction's first the pins are
          those that each trace (hdl/trace.sh or hdl/gpsim-trace.sh) gives
          for its first LINES lines: driven to the port's level where its
          TRIS bit is 0, else not driven; none driven in a cycle where
          GIVEN (as stimulus writes it) holds MCLR low, which lets go of
          every pin at once, as the part does. A difference names the run
          as TEXT says (the image, the part, the build and the stimulus).
uart      writes the bytes the chip sends on PIN as 8N1 serial at BAUD, as
          the RTL drives the pin (or the levels from outside, OUTSIDE, the
          RTL's stimulus, where the chip does not drive it), raw on
          standard output; each framing error on standard error with its
          board clock.
"""
import argparse
import bisect
import fractions
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sim"))
import tracefile  # noqa: E402  (it finds hdl/lib)
import image  # noqa: E402
import parts  # noqa: E402
import stimulus as stimulus_file  # noqa: E402
import uart  # noqa: E402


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
        self.fosc = int(values["fosc"])
        # the pin whose low level holds the part in reset, if any
        self.mclr = image.mclr_port_pin(self.columns, int(values["config"], 16)) or \
            ("mclr" if "mclr" in self.pins else None)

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


def stimulus(build, path, given, rtl, chip):
    """The stimulus file as the chip sees it, and its levels for the
    harnesses."""
    try:
        changes = stimulus_file.read(path, build.columns, build.fosc) if path else []
    except stimulus_file.Refused as refused:
        fail(str(refused))
    # the pull-up's 1 where nothing drives a pin, from reset on
    first = {change.pin: change.cycle for change in reversed(changes)}
    changes = [stimulus_file.Change(0, 0, name, 1) for name in build.pins if first.get(name) != 0] + \
        [change._replace(level=1 if change.level is None else change.level) for change in changes]
    with open(given, "w") as given_file:
        print("cycle,pin,level", file=given_file)
        for change in changes:
            print(f"{change.cycle},{change.pin},{change.level}", file=given_file)
    events = [(0 if change.cycle == 0 else build.start(change.cycle), change.pin, change.level)
              for change in changes]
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


def holding(build, given):
    """Whether MCLR holds the part in reset in instruction cycle k, as a
    function of k, from the levels given (compare.sh's given.csv)."""
    rows = (line.rstrip("\n").split(",") for line in list(open(given))[1:])
    levels = sorted((int(cycle), level) for cycle, pin, level in rows if pin == build.mclr)

    def at(k):
        i = bisect.bisect_right(levels, (k, "9"))
        return i > 0 and levels[i - 1][1] == "0"
    return at


def compare(build, cycles, designs, traces, case, given):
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
                 ", ".join(f"{name} {state[pin]}" for name, state in zip(names, now)) +
                 f", on {case}")
    rtl = designs[0]
    for (clock, text), (_, before) in zip(rtl[1:], rtl):
        k = build.cycle_at(clock)
        if clock != build.start(k):
            pin = next(build.port_pins[p] for p in range(len(text)) if text[p] != before[p])
            fail(f"pin {pin} changed at board clock {clock}, within instruction cycle {k}, which "
                 f"started at clock {build.start(k)}: the pins change only as an instruction cycle "
                 f"starts, at k * 4 / Fosc, on {case}")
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
    held = holding(build, given)
    for name, path, count in traces:
        _, lines = tracefile.read(path)
        compared = 0
        for line in lines[:count]:
            k = line.value("cycle") + 1
            if k >= cycles:
                break
            # MCLR low lets go of every pin at once, before the edge at
            # which the core takes the reset
            allowed = ["z"] * len(build.port_pins) if held(k) else expected(build, line)
            for pin, (got, want) in enumerate(zip(pins[k], allowed)):
                if got not in want:
                    fail(f"instruction cycle {k}, after line {line.value('n')} of {name}'s trace "
                         f"(at {line['pc']}), pin {build.port_pins[pin]}: RTL, netlist, routed {got}, "
                         f"{name} {want[-1]}, on {case}")
            compared += 1
        print(f"{name}: the pins agree with its first {compared} instructions")


def serial(build, text, rtl, outside, end):
    """The bytes the chip sends on a pin, as the RTL drives it."""
    name, baud = uart.pin(build.columns, text, build.fosc // 4,
                          "compare.sh")
    port, bit = build.pins[name]
    at = 8 * (port - 5) + 7 - bit
    given = {}
    for line in open(outside):
        clock, outside_port, outside_bit, level = map(int, line.split())
        if (outside_port, outside_bit) == (port, bit):
            given[clock] = level
    changes = sorted([(int(clock), bits[24 + at] == "1", int(bits[at])) for clock, bits in
                      (line.split() for line in open(rtl))] +
                     [(clock, None, level) for clock, level in given.items()],
                     key=lambda change: change[0])
    levels, driven, latch, from_outside, last = [], False, 0, 1, None
    for clock, tris, level in changes:
        if tris is None:
            from_outside = level
        else:
            driven, latch = not tris, level
        now = latch if driven else from_outside
        if now != last:
            levels.append((clock, now))
            last = now
    clocks = fractions.Fraction(build.modulus * build.fosc, 4 * build.step * baud)
    frames = uart.decode(levels, clocks, end)
    uart.write(frames, "board clock", script="compare.sh")


def main():
    parser = argparse.ArgumentParser(description="The chip's pins, for compare.sh.")
    commands = parser.add_subparsers(dest="command", required=True)
    for name in ("clocks", "stimulus", "compare", "uart"):
        command = commands.add_parser(name)
        command.add_argument("--build", required=True, type=Build)
    commands.choices["clocks"].add_argument("--cycles", required=True, type=int)
    command = commands.choices["stimulus"]
    command.add_argument("--file")
    for name in ("--given", "--rtl", "--chip"):
        command.add_argument(name, required=True)
    command = commands.choices["compare"]
    command.add_argument("--cycles", required=True, type=int)
    for name in ("--rtl", "--netlist", "--routed", "--given", "--case"):
        command.add_argument(name, required=True)
    command.add_argument("--trace", nargs=3, action="append", default=[],
                         metavar=("NAME", "TRACE", "LINES"))
    command = commands.choices["uart"]
    for name in ("--uart", "--rtl", "--outside"):
        command.add_argument(name, required=True)
    command.add_argument("--clocks", required=True, type=int, help="the board clocks of the run")
    args = parser.parse_args()
    if args.command == "clocks":
        print(args.build.start(args.cycles) + 1)
    elif args.command == "stimulus":
        stimulus(args.build, args.file, args.given, args.rtl, args.chip)
    elif args.command == "compare":
        designs = [read_rtl(args.build, args.rtl), read_chip(args.netlist), read_chip(args.routed)]
        traces = [(name, path, int(lines)) for name, path, lines in args.trace]
        compare(args.build, args.cycles, designs, traces, args.case, args.given)
    else:
        serial(args.build, args.uart, args.rtl, args.outside, args.clocks)


main()
