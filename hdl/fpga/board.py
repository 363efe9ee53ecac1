#!/usr/bin/env python3
"""The chip around pic12_system and the boards it goes on, for build.sh,
compare.sh and reprogram.sh.

Usage: board.py setup --device D --fosc HZ|max --script NAME
       board.py files --device D --part PART --out DIR [--pcf FILE] --script NAME
       board.py flash --device D [--sram] --script NAME
       board.py ports --part PART
       board.py words FILE

setup  prints what the device and the part's Fosc make of a build, one a
       line as NAME VALUE: the board's clock, nextpnr's options, Fosc, the instruction rate as step and modulus (instruction
       cycles per board clock, clock_enable.vhd) and in MHz, and the power-on
       reset's board clocks. A device or Fosc the board cannot take ends it
       with status 2 and the reason, under the script's name.
files  writes into DIR the chip as Verilog (board.v, module pic12_board:
       an SB_IO per port pin, driven while its TRIS bit is 0), its pin file
       (pins.pcf: each of the chip's pins where FILE places it, else where
       the board's own file does, else left to nextpnr with a note) and the
       harness's pins (pins.h, for ports_tb.cpp). A pin in FILE may have
       any name a stimulus file takes (GP3, rb0, mclr), a pin's own name
       winning over its function's; a name that is a pin of another part
       of the table is left out, so that one file serves every part. Any
       other name, a package pin the device does not have, a pin placed
       twice or two pins on one package pin end it with status 1 and the
       line, under the script's name.
flash  prints the board a build for the device goes on, as "board NAME",
       and with --sram how that board takes a bitstream into the FPGA's
       SRAM, as "sram HOW"; where the board cannot as sold, it ends with
       status 1 and the reason, under the script's name.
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
import collections
import math
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "lib"))
import parts  # noqa: E402

# Each device: its nextpnr options, its board's pin file, the board's clock,
# its package in icestorm's database of package pins, the board, how the
# board takes a bitstream into the FPGA's SRAM (iceprog -S), or None where
# it cannot as sold, and the reason the device runs no more than two board
# clocks an instruction cycle, or None where it runs one.
Device = collections.namedtuple("Device", "nextpnr pcf clock package board sram slow")
DEVICES = {
    "hx8k": Device(["--hx8k", "--package", "ct256"], "hx8k.pcf", 12_000_000, "8k-ct256",
                   "the iCE40-HX8K breakout board",
                   "with jumpers J6:1-2 and J6:3-4, J7 off (its flash: J7:1-2, J6:2-4, J6:1-3)",
                   None),
    "up5k": Device(["--up5k", "--package", "sg48"], "up5k.pcf", 12_000_000, "5k-sg48",
                   "the iCEBreaker",
                   "once its solder jumpers J15 and J16 are changed over and J18 is open, "
                   "as its schematic's notes say",
                   "an instruction cycle of one board clock reads the pins half a clock after "
                   "its edge (pic12_system.vhd), too short for the UP5K's logic (10 MHz, "
                   "measured): two board clocks a cycle at least"),
    "hx1k": Device(["--hx1k", "--package", "tq144"], "hx1k.pcf", 12_000_000, "1k-tq144",
                   "the iCEstick", None, None),
}
# icestorm's own Python module, installed with the tools (fpga-icestorm),
# is the one list of the package pins a device has.
ICEBOX = pathlib.Path("/usr/share/fpga-icestorm/python")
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
    chosen = device(args.device, args.script)
    limit = 4 * chosen.clock
    if args.fosc != "max" and not re.fullmatch("[1-9][0-9]{0,8}", args.fosc):
        sys.stderr.write(f"{args.script}: --fosc takes the oscillator's frequency in Hz, a whole "
                         f"number from 1 to 999999999, or max, not '{args.fosc}'\n")
        sys.exit(2)
    fosc = limit if args.fosc == "max" else int(args.fosc)
    if fosc > limit:
        sys.stderr.write(f"{args.script}: --fosc {fosc} is above {limit} Hz, 4 times the board's "
                         "clock: the core makes at most one instruction cycle a clock (--fosc max)\n")
        sys.exit(2)
    if chosen.slow and fosc > limit // 2:
        sys.stderr.write(f"{args.script}: --fosc {fosc} is above {limit // 2} Hz on the "
                         f"{args.device}: {chosen.slow}\n")
        sys.exit(2)
    # Instruction cycles per board clock, Fosc / 4 over the clock, in lowest terms.
    common = math.gcd(fosc, limit)
    rate = f"{fosc / 4e6:.8f}".rstrip("0").rstrip(".")
    for name, value in (("clock_hz", chosen.clock), ("nextpnr", " ".join(chosen.nextpnr)),
                        ("fosc", fosc), ("step", fosc // common),
                        ("modulus", limit // common), ("rate", rate), ("power_on", POWER_ON)):
        print(name, value)


def flash(args):
    chosen = device(args.device, args.script)
    print("board", chosen.board)
    if not args.sram:
        return
    if chosen.sram is None:
        sys.exit(f"{args.script}: {chosen.board} takes a bitstream in its flash only: its FPGA "
                 "is programmed in SRAM only after the board is changed (iceprog --help says how); "
                 "leave out --sram")
    print("sram", chosen.sram)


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


class Refused(Exception):
    """A pin file that cannot be used; the message says why."""


def read_pcf(path):
    """A pin file's set_io lines as (name, place, line number): the last
    two words of each, the options before them left out. Any other line
    but blanks and comments is refused."""
    found = []
    for number, line in enumerate(path.read_text().splitlines(), start=1):
        words = line.split("#")[0].split()
        if not words:
            continue
        if words[0] != "set_io" or len(words) < 3 or words[-2].startswith("-"):
            raise Refused(f"{path} line {number}: '{line.strip()}' is no line "
                          "'set_io [options] NAME PIN'")
        found.append((words[-2], words[-1], number))
    return found


def package_pins(name):
    """The pins the device's package has, from icestorm's database."""
    sys.path.insert(0, str(ICEBOX))
    import icebox
    return {pin[0] for pin in icebox.pinloc_db[DEVICES[name].package]}


def user_places(columns, path, device_name):
    """The chip's pins a pin file of the user's places, {pin: (place,
    where)}. A pin's own name or its data sheet's wins over the name of a
    function it has (mclr, t0cki): one file can then place GP3 on one pin
    and the 16C5x's MCLR on another."""
    everyone = set()
    for row in parts.rows():
        everyone |= set(parts.aliases(row))
    functions = parts.functions(columns)
    known = package_pins(device_name)
    direct, by_function = {}, {}
    for name, place, number in read_pcf(path):
        where = f"{path} line {number}"
        pin = "clk" if name.lower() == "clk" else parts.pin_named(columns, name)
        if pin is None and name.lower() in everyone:
            continue                  # another part's pin
        if pin is None:
            raise Refused(f"{where}: '{name}' is no pin of {columns['part']} (its pins: clk, "
                          f"{', '.join(parts.pins(columns))})")
        if place not in known:
            raise Refused(f"{where}: the {device_name}'s package has no pin '{place}'")
        chosen = by_function if name.lower() in functions else direct
        if pin in chosen:
            raise Refused(f"{where}: {pin} is placed already, on {chosen[pin][1]}")
        chosen[pin] = (place, where)
    return {**by_function, **direct}


def pin_file(columns, path, user, notes):
    """The lines of the pin file for the chip's pins, in pin order: each
    where the user's file places it, else where the board's file does (the
    MCLR port pin on its own line or the mclr line), else none, with a note
    in notes. Two pins on one package pin are refused. Every pin of the PIC
    has the iCE40's pull-up: a pin that nothing drives reads 1 (an iCE40
    cannot switch a pull-up while it runs, as OPTION switches the PIC's)."""
    board = {name: (place, f"hdl/fpga/{path.name} line {number}")
             for name, place, number in read_pcf(path)}
    mclr_port_pin = parts.functions(columns).get("mclr")
    lines, taken = [], {}
    for pin in ["clk"] + list(parts.pins(columns)):
        found = user.get(pin) or board.get(pin) or (board.get("mclr") if pin == mclr_port_pin else None)
        if not found:
            notes.append(f"{pin} is in neither pin file: nextpnr places it")
            continue
        place, where = found
        if place in taken:
            other, other_where = taken[place]
            raise Refused(f"{where} puts {pin} on pin {place}, where {other_where} puts {other}")
        taken[place] = (pin, where)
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
    pcf = device(args.device, args.script).pcf
    notes = []
    try:
        user = user_places(columns, pathlib.Path(args.pcf), args.device) if args.pcf else {}
        pcf_text = pin_file(columns, HERE / pcf, user, notes)
    except Refused as refused:
        sys.exit(f"{args.script}: {refused}")
    except OSError as error:
        sys.exit(f"{args.script}: cannot read the pin file {args.pcf}: {error.strerror}")
    out = pathlib.Path(args.out)
    (out / "pins.pcf").write_text(pcf_text)
    (out / "board.v").write_text(verilog(columns))
    (out / "pins.h").write_text(harness(columns))
    for note in notes:
        print(f"{args.script}: {note}", file=sys.stderr)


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
    command.add_argument("--pcf")
    command.add_argument("--script", required=True)
    command = commands.add_parser("flash")
    command.add_argument("--device", required=True)
    command.add_argument("--sram", action="store_true")
    command.add_argument("--script", required=True)
    command = commands.add_parser("ports")
    command.add_argument("--part", required=True)
    command = commands.add_parser("words")
    command.add_argument("file")
    args = parser.parse_args()
    if args.command == "setup":
        setup(args)
    elif args.command == "files":
        files(args)
    elif args.command == "flash":
        flash(args)
    elif args.command == "ports":
        print("\n".join(name for name, _, _ in port_pins(parts.row(args.part))))
    else:
        words(args.file)


if __name__ == "__main__":
    main()
