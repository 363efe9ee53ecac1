#!/usr/bin/env python3
"""The part table, hdl/lib/parts.tsv, for Python and for the VHDL.

Usage: parts.py vhdl    prints the body of the VHDL function facts(), the
                        text between the markers in hdl/core/pic12_parts.vhd
       parts.py check   fails unless pic12_parts.vhd holds that text

As a module: rows() gives every part as a dict of its columns.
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
    {"vhdl": lambda: print(vhdl(), end=""), "check": check}[sys.argv[1]]()
