#!/usr/bin/env python3
"""Opens the chip's bidirectional pins for a two-state simulator.

Usage: pads.py NETLIST PINS >OUT

NETLIST is module pic12_board as yosys writes it (an SB_IO per pin) or as
icebox_vlog reads it back from the bitstream (a pin is driven by
`assign PIN = ENABLE ? LEVEL : 1'bz;`). PINS names the bidirectional pins,
space-separated. Verilator has no 'z': each such pin PIN becomes three
ports, PIN the level from outside, PIN_oe whether the chip drives it and
PIN_out the level it drives; what the chip reads from the pin is its own
level where it drives it, else the outside's, as the pad would give it.
icebox_vlog also declares every port a second time as a wire, which
Verilator refuses: those lines go. A netlist in neither form, or an SB_IO
of another type than the build's (output with its enable, input read
directly: PIN_TYPE 6'b101001), ends the script with status 1.
"""
import re
import sys

SB_IO = re.compile(r"^  SB_IO #\(\n    \.PIN_TYPE\(6'h29\)\n  \) \S+ \(\n(?P<ports>(?:    \..*\n)+)  \);\n",
                   re.M)
TRISTATE = r"^assign {pin} = (?P<enable>\S+) \? (?P<level>\S+) : 1'bz;$"


def fail(message):
    sys.exit(f"pads.py: {message}")


def yosys(text, pins):
    """Each SB_IO becomes the assignments of its pin."""
    def replace(match):
        ports = dict(re.findall(r"^    \.(\w+)\((.*)\),?$", match.group("ports"), re.M))
        pin = ports.get("PACKAGE_PIN")
        if pin not in pins:
            return match.group(0)
        lines = f"  assign {pin}_oe = {ports['OUTPUT_ENABLE']};\n  assign {pin}_out = {ports['D_OUT_0']};\n"
        if ports.get("D_IN_0"):
            lines += f"  assign {ports['D_IN_0']} = {pin}_oe ? {pin}_out : {pin};\n"
        return lines
    text = SB_IO.sub(replace, text)
    for pin in pins:
        if f"PACKAGE_PIN({pin})" in text:
            fail(f"the SB_IO of {pin} is not of the build's type (PIN_TYPE 6'b101001)")
        text, count = re.subn(rf"^  inout {pin};$", f"  input {pin};\n  output {pin}_oe;\n  output {pin}_out;",
                              text, flags=re.M)
        if count != 1:
            fail(f"no inout {pin} in the netlist")
    # the module's port list, which yosys breaks over lines
    header = re.search(r"^module pic12_board\((.*?)\);", text, re.M | re.S)
    ports = re.sub(rf"\b({'|'.join(pins)})\b", r"\1, \1_oe, \1_out", header.group(1))
    return text[:header.start(1)] + ports + text[header.end(1):]


def icebox(text, pins):
    """The tristate assignment of each pin becomes two, and the pin's other
    readers read the pad."""
    header = re.search(r"^module pic12_board \((.*)\);$", text, re.M)
    if not header:
        fail("no module pic12_board in the netlist")
    ports = [port.split()[-1] for port in header.group(1).split(",")]
    lines = [line for line in text.split("\n") if not re.fullmatch(rf"wire ({'|'.join(ports)});", line)]
    text = "\n".join(lines)
    for pin in pins:
        driver = re.search(TRISTATE.format(pin=pin), text, re.M)
        if not driver:
            fail(f"no driver of {pin} in the netlist")
        text = text[:driver.start()] + "\x00" + text[driver.end():]
        text = "\n".join(line if line.startswith("//") else re.sub(rf"\b{pin}\b", f"{pin}_pad", line)
                         for line in text.split("\n"))
        text = text.replace("\x00", f"assign {pin}_oe = {driver['enable']};\nassign {pin}_out = {driver['level']};\n"
                            f"wire {pin}_pad = {pin}_oe ? {pin}_out : {pin};")
        text = re.sub(rf"^(module pic12_board \(.*)\binout {pin}_pad\b", rf"\1input {pin}, output {pin}_oe, output {pin}_out",
                      text, count=1, flags=re.M)
    return text


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        text = open(sys.argv[1]).read()
    except OSError as error:
        fail(f"cannot read {sys.argv[1]}: {error.strerror}")
    pins = sys.argv[2].split()
    if re.search(r"^module pic12_board\(", text, re.M):
        text = yosys(text, pins)
    else:
        text = icebox(text, pins)
    sys.stdout.write(text)


main()
