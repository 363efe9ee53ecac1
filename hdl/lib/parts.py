#!/usr/bin/env python3
"""The part table, hdl/lib/parts.tsv, for Python and for the VHDL.

Usage: parts.py vhdl        prints the body of the VHDL function facts(), the
                            text between the markers in hdl/core/pic12_parts.vhd
       parts.py check       fails unless pic12_parts.vhd holds that text
       parts.py pins PART   prints PART's pins, one a line as NAME PORT.BIT

As a module: rows() gives every part as a dict of its columns, row(PART)
one part's, pins(ROW) its pins, functions(ROW) the data sheets' names of
the pins that have MCLR and T0CKI.
"""
import pathlib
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


def row(part):
    """The columns of the part named, or None where the table has no such part."""
    return next((columns for columns in rows() if columns["part"] == part), None)


# The pins of their own, as port 0: bit 0 MCLR, bit 1 T0CKI.
OWN_PINS = {"mclr": (0, 0), "t0cki": (0, 1)}


def pins(columns):
    """The part's pins as {NAME: (PORT, BIT)}: the port pins (gpio0 at
    (6, 0), porta0 at (5, 0), portb0 at (6, 0), portc0 at (7, 0), ...), then
    mclr where MCLR is a pin of its own and t0cki where T0CKI is. These are
    the pins of the chip and the names of a stimulus file."""
    found = {}
    for port, name in zip((5, 6, 7), columns["ports"].split(",")):
        mask = hex_or_zero(columns[f"pins{port}"])
        found.update((f"{name}{bit}", (port, bit)) for bit in range(8) if mask >> bit & 1)
    if columns["mclre"] == "-":
        found["mclr"] = OWN_PINS["mclr"]
    if columns["t0cki"] == "-":
        found["t0cki"] = OWN_PINS["t0cki"]
    return found


def functions(columns):
    """The data sheets' names of the pins that have a function, each as the
    name of the pin that has it: mclr for GP3/RB3 where the part has an
    MCLRE bit, t0cki for GP2/RC5; on the 16C5x both are pins of their own,
    which pins() names so."""
    at = {(port, bit): name for name, (port, bit) in pins(columns).items()}
    found = {}
    if columns["mclre"] != "-":
        found["mclr"] = at[6, 3]
    if columns["t0cki"] != "-":
        port, bit = columns["t0cki"].split(".")
        found["t0cki"] = at[int(port), int(bit)]
    return found


def print_pins(part):
    for name, (port, bit) in pins(row(part)).items():
        print(f"{name} {port}.{bit}")


def hex_or_zero(text):
    return 0 if text == "-" else int(text, 16)


def vhdl_facts(row):
    port, bit = row["t0cki"].split(".") if row["t0cki"] != "-" else ("0", "0")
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
     "pins": lambda: print_pins(sys.argv[2])}[sys.argv[1]]()
