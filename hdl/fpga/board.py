#!/usr/bin/env python3
"""The chip around pic12_system and the boards it goes on, for build.sh,
compare.sh and reprogram.sh.

Usage: board.py setup --device D --fosc HZ|max --script NAME
       board.py files --device D --part PART --out DIR
       board.py ports --part PART
       board.py words FILE

setup  prints what the device and the part's Fosc make of a build, one a
       line as NAME VALUE: the board's clock, nextpnr's options, Fosc, the instruction rate as step and modulus (instruction
       cycles per board clock, clock_enable.vhd) and in MHz, and the power-on
       reset's board clocks. A device or Fosc the board cannot take ends it
       with status 2 and the reason, under the script's name.
files  writes into DIR the chip as Verilog (board.v, module pic12_board:
       an SB_IO per port pin, driven while its TRIS bit is 0), its pin file
       (pins.pcf, the board's lines of the chip's pins) and the harness's
       pins (pins.h, for ports_tb.cpp).
ports  prints the chip's port pins, one a line.
words  prints the VHDL package program_words (memory_bram.vhd reads it) for
       a file of program words, one a line in hex from address 0.

The chip's pins are the PIC's: one bidirectional pin per port pin of the
part (porta0, portb3, gpio2, ...: hdl/lib/parts.py), plus clk, and mclr
(active low) and t0cki where the part has pins of their own for them
(16C5x). A pin file's mclr line is the board's reset button, or the pin for
one: the 16C5x's MCLR, and the MCLR port pin (GP3, RB3) on the other parts,
which the config word's MCLRE bit makes MCLR or an ordinary input that reads
the button.
"""
import argparse
import math
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "lib"))
import parts  # noqa: E402

# Each device: its nextpnr options, its board's pin file, the board's clock.
DEVICES = {
    "hx8k": (["--hx8k", "--package", "ct256"], "hx8k.pcf", 12_000_000),
    "up5k": (["--up5k", "--package", "sg48"], "up5k.pcf", 12_000_000),
    "hx1k": (["--hx1k", "--package", "tq144"], "hx1k.pcf", 12_000_000),
}
# The board clocks of the power-on reset: the iCE40's block RAM reads 0
# for about 3 us after configuration (icestorm issue 76), and 64 clocks are
# 5.3 us at the boards' 12 MHz.
POWER_ON = 64


def device(name, script):
    if name not in DEVICES:
        sys.stderr.write(f"{script}: unknown device '{name}': use {', '.join(DEVICES)}\n")
        sys.exit(2)
    return DEVICES[name]


def setup(args):
    nextpnr, _, clock = device(args.device, args.script)
    limit = 4 * clock
    if args.fosc != "max" and not re.fullmatch("[1-9][0-9]{0,8}", args.fosc):
        sys.stderr.write(f"{args.script}: --fosc takes the oscillator's frequency in Hz, a whole "
                         f"number from 1 to 999999999, or max, not '{args.fosc}'\n")
        sys.exit(2)
    fosc = limit if args.fosc == "max" else int(args.fosc)
    if fosc > limit:
        sys.stderr.write(f"{args.script}: --fosc {fosc} is above {limit} Hz, 4 times the board's "
                         "clock: the core makes at most one instruction cycle a clock (--fosc max)\n")
        sys.exit(2)
    # Instruction cycles per board clock, Fosc / 4 over the clock, in lowest terms.
    common = math.gcd(fosc, limit)
    rate = f"{fosc / 4e6:.8f}".rstrip("0").rstrip(".")
    for name, value in (("clock_hz", clock), ("nextpnr", " ".join(nextpnr)),
                        ("fosc", fosc), ("step", fosc // common),
                        ("modulus", limit // common), ("rate", rate), ("power_on", POWER_ON)):
        print(name, value)


def port_pins(columns):
    """The chip's port pins as (name, port, bit)."""
    return [(name, port, bit) for name, (port, bit) in parts.pins(columns).items() if port]


def own_pins(columns):
    return [name for name, (port, _) in parts.pins(columns).items() if not port]


def verilog(columns):
    """The chip as Verilog, module pic12_board: an SB_IO per port pin, its
    output enable the inverse of the pin's TRIS bit."""
    own = own_pins(columns)
    header = ", ".join(["input clk"] + [f"input {name}" for name in own] +
                       [f"inout {name}" for name, _, _ in port_pins(columns)])
    mclr = "mclr" if "mclr" in own else "1'b1"
    t0cki = "t0cki" if "t0cki" in own else "1'b0"
    lines = [f"module pic12_board ({header});",
             "  wire [7:0] in5, in6, in7, out5, out6, out7, tris5, tris6, tris7;",
             # GHDL's synthesis flattens the records: one vector per field,
             # port 5 in the highest bits.
             "  pic12_system system (.clk(clk),",
             f"    .pins_ports({{in5, in6, in7}}), .pins_mclr({mclr}), .pins_t0cki({t0cki}),",
             "    .drive_latch({out5, out6, out7}), .drive_tris({tris5, tris6, tris7}),",
             "    .drive_pullup6());"]
    for port in (5, 6, 7):
        mask = parts.hex_or_zero(columns[f"pins{port}"])
        lines += [f"  assign in{port}[{bit}] = 1'b0;" for bit in range(8) if not mask >> bit & 1]
    for name, port, bit in port_pins(columns):
        # PIN_TYPE 101001: output with its enable, input read directly.
        lines += [f"  SB_IO #(.PIN_TYPE(6'b101001)) io_{name} (.PACKAGE_PIN({name}),",
                  f"    .OUTPUT_ENABLE(!tris{port}[{bit}]), .D_OUT_0(out{port}[{bit}]), "
                  f".D_IN_0(in{port}[{bit}]));"]
    return "\n".join(lines + ["endmodule"]) + "\n"


def pin_file(columns, path):
    """The lines of the board's pin file for the chip's pins, in pin order;
    the MCLR port pin takes the mclr line. Every pin of the PIC has the
    iCE40's pull-up: a pin that nothing drives reads 1 (an iCE40 cannot
    switch a pull-up while it runs, as OPTION switches the PIC's)."""
    places = {}
    for line in path.read_text().splitlines():
        words = line.split()
        if len(words) == 3 and words[0] == "set_io":
            places[words[1]] = words[2]
    mclr_port_pin = parts.functions(columns).get("mclr")
    lines = []
    for pin in ["clk"] + list(parts.pins(columns)):
        place = places.get("mclr" if pin == mclr_port_pin else pin)
        if place:
            lines.append(f"set_io {'' if pin == 'clk' else '-pullup yes '}{pin} {place}")
    return "\n".join(lines) + "\n"


def harness(columns):
    """pins.h for ports_tb.cpp: the chip's port pins and its pins of their
    own, as X-macros."""
    ports = " ".join(f"X({name})" for name, _, _ in port_pins(columns))
    own = " ".join(f"X({name})" for name in own_pins(columns))
    return f"#define PORT_PINS(X) {ports}\n#define OWN_PINS(X) {own}\n"


def files(args):
    columns = parts.row(args.part)
    _, pcf, _ = device(args.device, "board.py")
    out = pathlib.Path(args.out)
    (out / "board.v").write_text(verilog(columns))
    (out / "pins.pcf").write_text(pin_file(columns, HERE / pcf))
    (out / "pins.h").write_text(harness(columns))


def words(path):
    lines = pathlib.Path(path).read_text().split()
    bits = max(1, (len(lines) - 1).bit_length())
    print(f"-- The program's words, written by hdl/fpga/board.py from {pathlib.Path(path).name}.")
    print("library ieee;\nuse ieee.std_logic_1164.all;\npackage program_words is")
    print(f"  constant ADDRESS_BITS : natural := {bits};")
    print(f"  type word_table is array ({len(lines)} - 1 downto 0) of std_logic_vector(11 downto 0);")
    print("  constant PROGRAM : word_table := (")
    print(",\n".join(f'    {i} => x"{word}"' for i, word in enumerate(lines)) + ");")
    print("end package program_words;")


def main():
    parser = argparse.ArgumentParser(description="The chip around pic12_system.")
    commands = parser.add_subparsers(dest="command", required=True)
    command = commands.add_parser("setup")
    command.add_argument("--device", required=True)
    command.add_argument("--fosc", required=True)
    command.add_argument("--script", required=True)
    command = commands.add_parser("files")
    command.add_argument("--device", required=True)
    command.add_argument("--part", required=True)
    command.add_argument("--out", required=True)
    command = commands.add_parser("ports")
    command.add_argument("--part", required=True)
    command = commands.add_parser("words")
    command.add_argument("file")
    args = parser.parse_args()
    if args.command == "setup":
        setup(args)
    elif args.command == "files":
        files(args)
    elif args.command == "ports":
        print("\n".join(name for name, _, _ in port_pins(parts.row(args.part))))
    else:
        words(args.file)


if __name__ == "__main__":
    main()
