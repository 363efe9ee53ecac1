#!/usr/bin/env python3
"""The part table, hdl/lib/parts.tsv, for Python, the shell and the VHDL.

Usage: parts.py vhdl         prints the body of the VHDL function facts(), the
                             text between the markers in hdl/core/pic12_parts.vhd
       parts.py check        fails unless pic12_parts.vhd holds that text
       parts.py facts NAME   prints the columns of the part NAME names, one a
                             line as COLUMN VALUE; status 1 and nothing where
                             the table has no such part
       parts.py pins PART    prints PART's pins, one a line as NAME PORT.BIT
       parts.py names        prints the names of the parts, one a line

A part may be named in any letter case, with or without "p" or "pic" before
its number: 12f509, PIC12F509 and p12f509 name the same part.

As a module: rows() gives every part as a dict of its columns, row(NAME) one
part's, pins(ROW) its pins, functions(ROW) the pins that have MCLR and
T0CKI, pin_named(ROW, NAME) a pin by any of its names.
"""
import pathlib
import re
import sys
import textwrap

HERE = pathlib.Path(__file__).resolve().parent
TABLE = HERE / "parts.tsv"
PACKAGE = HERE.parent / "core" / "pic12_parts.vhd"
BEGIN = "    -- the table: written by hdl/lib/parts.py from hdl/lib/parts.tsv\n"
END = "    -- end of the table\n"


def rows():
    lines = [line.rstrip("\n") for line in TABLE.open() if not line.startswith("#")]
    names = lines[0].split("\t")
    return [dict(zip(names, line.split("\t"))) for line in lines[1:] if line]


def names():
    return [columns["part"] for columns in rows()]


def canonical(name):
    """The table's name of the part a user names, or None."""
    number = re.sub("^(pic|p)", "", name.lower())
    return f"p{number}" if f"p{number}" in names() else None


def row(name):
    """The columns of the part named, or None where the table has no such part."""
    part = canonical(name)
    return next((columns for columns in rows() if columns["part"] == part), None)


# The pins of their own, as port 0: bit 0 MCLR, bit 1 T0CKI.
OWN_PINS = {"mclr": (0, 0), "t0cki": (0, 1)}
# The data sheets' names of the port pins, by the gpsim-style name's stem.
DATA_SHEET = {"gpio": "gp", "porta": "ra", "portb": "rb", "portc": "rc"}


def pins(columns):
    """The part's pins as {NAME: (PORT, BIT)}: the port pins (gpio0 at
    (6, 0), porta0 at (5, 0), portb0 at (6, 0), portc0 at (7, 0), ...), then
    mclr where MCLR is a pin of its own and t0cki where T0CKI is. These are
    the pins of the chip and the names of a stimulus file."""
    found = {}
    for port, name in zip((5, 6, 7), columns["ports"].split(",")):
        mask = hex_or_zero(columns[f"pins{port}"])
        found.update((f"{name}{bit}", (port, bit)) for bit in range(8) if mask >> bit & 1)
    for name, at in OWN_PINS.items():
        if columns[name] == "-":
            found[name] = at
    return found


def place(text):
    """A PORT.BIT column as (PORT, BIT)."""
    port, bit = text.split(".")
    return int(port), int(bit)


def functions(columns):
    """The pins that have MCLR and T0CKI where those are port pins, by the
    pins' names: mclr is GP3/RB3 where the part has an MCLRE bit, t0cki
    GP2/RC5; on the 16C5x both are pins of their own, which pins() names."""
    at = {place: name for name, place in pins(columns).items()}
    return {function: at[place(columns[function])] for function in OWN_PINS
            if columns[function] != "-"}


def aliases(columns):
    """Every name a pin may be given, in lower case, with the pin it names:
    the pins' own names, the data sheets' (GP0, RA0, RB0, RC0), and mclr and
    t0cki for the port pins that have those functions."""
    found = {}
    for name in pins(columns):
        found[name] = name
        stem = name.rstrip("0123456789")
        if stem in DATA_SHEET:
            found[DATA_SHEET[stem] + name[len(stem):]] = name
    found.update(functions(columns))
    return found


def pin_named(columns, name):
    """The pin a name gives, in any letter case, or None."""
    return aliases(columns).get(name.lower())


def print_pins(part):
    for name, (port, bit) in pins(row(part)).items():
        print(f"{name} {port}.{bit}")


def print_facts(name):
    columns = row(name)
    if columns is None:
        sys.exit(1)
    for column, value in columns.items():
        print(column, value)


def hex_or_zero(text):
    return 0 if text == "-" else int(text, 16)


def vhdl_facts(row):
    port, bit = place(row["t0cki"]) if row["t0cki"] != "-" else (0, 0)
    mclr_port, mclr_bit = place(row["mclr"]) if row["mclr"] != "-" else (6, 0)
    assert mclr_port == 6, "the core reads an MCLR port pin on port 6 only"
    fields = [
        ("prog_words", row["words"]),
        ("port5_pins", hex_or_zero(row["pins5"])),
        ("port6_pins", hex_or_zero(row["pins6"])),
        ("port7_pins", hex_or_zero(row["pins7"])),
        ("input_pins6", hex_or_zero(row["inputs6"])),
        ("pullup_pins6", hex_or_zero(row["pullups6"])),
        ("one_tris", "true" if row["one_tris"] == "yes" else "false"),
        ("t0cki_port", port),
        ("t0cki_bit", bit),
        ("osccal_reset", hex_or_zero(row["osccal"])),
        ("fosc4", "true" if row["fosc4"] == "yes" else "false"),
        ("ram_banks", row["banks"]),
        ("first_ram", hex_or_zero(row["first_ram"])),
        ("wdte", hex_or_zero(row["wdte"])),
        ("mclre", hex_or_zero(row["mclre"])),
        ("mclr_bit", mclr_bit),
    ]
    # "\0" keeps each association on one line when the text is wrapped.
    return ", ".join(f"{name}\0=>\0{value}" for name, value in fields)


def vhdl():
    out = BEGIN
    for i, row in enumerate(rows()):
        keyword = "if" if i == 0 else "elsif"
        out += f'    {keyword} name = "{row["part"]}" then\n'
        out += textwrap.fill(f"({vhdl_facts(row)});", width=78, initial_indent="      return ",
                             subsequent_indent="        ").replace("\0", " ") + "\n"
    out += "    end if;\n" + END
    return out


def check():
    text = PACKAGE.read_text()
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < 0 or text[start:end + len(END)] != vhdl():
        sys.exit(f"{PACKAGE} is not in step with {TABLE}: "
                 f"put the output of 'python3 {__file__} vhdl' between its markers")
    print(f"{PACKAGE.name} holds the {len(rows())} parts of {TABLE.name}")


if __name__ == "__main__":
    {"vhdl": lambda: print(vhdl(), end=""), "check": check,
     "facts": lambda: print_facts(sys.argv[2]),
     "pins": lambda: print_pins(sys.argv[2]),
     "names": lambda: print(*names(), sep="\n")}[sys.argv[1]]()
