#!/usr/bin/env python3
"""Gives yosys's netlist the block RAM contents of a routed design.

Usage: ram_init.py NETLIST PLACEHOLDER ASC >OUT

build.sh --bram synthesizes, places and routes the design with random
words in its block RAM (PLACEHOLDER, nextpnr's .asc), and icebram then
writes a program's words into a copy (ASC): each SB_RAM40_4K is a
.ram_data block there, 16 lines of 64 hex digits, line i the cell's
INIT_i. The random words make every cell's contents unique: the netlist's
cell whose INIT parameters are a block of PLACEHOLDER gets the block at the
same place in ASC. So the netlist runs the program that the bitstream
holds. A cell found in no block ends the script with status 1.
"""
import re
import sys

INIT = re.compile(r"\.INIT_([0-9A-F])\(256'([hb])([0-9a-fx]+)\)")
CELL = re.compile(r"SB_RAM40_4K #\(.*?\n  \)", re.S)
BLOCK = re.compile(r"^\.ram_data (\d+ \d+)\n((?:[0-9a-f]{64}\n){16})", re.M)


def row(base, digits):
    """An INIT value as 64 hex digits; bits yosys leaves undefined (x, in
    binary) are 0, as nextpnr writes them."""
    return f"{int(digits.replace('x', '0'), 16 if base == 'h' else 2):064x}"


def blocks(path):
    """The .ram_data blocks of an .asc file: {place: their 16 lines}."""
    return {place: lines.split() for place, lines in BLOCK.findall(open(path).read())}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    netlist = open(sys.argv[1]).read()
    placed = {tuple(lines): place for place, lines in blocks(sys.argv[2]).items()}
    program = blocks(sys.argv[3])

    def replace(cell):
        rows = {name: row(base, digits) for name, base, digits in INIT.findall(cell.group(0))}
        place = placed.get(tuple(rows.get(name, "0" * 64) for name in "0123456789ABCDEF"))
        if place is None:
            sys.exit("ram_init.py: a block RAM of the netlist holds none of the routed design's contents")
        return INIT.sub(lambda init: f".INIT_{init.group(1)}(256'h{program[place][int(init.group(1), 16)]})",
                        cell.group(0))

    sys.stdout.write(CELL.sub(replace, netlist))


main()
