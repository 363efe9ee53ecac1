#!/usr/bin/env python3
"""What a program image sets up for the part it runs on: the one place that
checks an image against the part, reads its config word (word 0xFFF) and
decides what follows from it.

Usage: image.py --image IMAGE --part PART --fosc HZ --script NAME [--quiet]

prints the facts for the shell, one a line as NAME VALUE (- for none), the
core's generics last (hdl/lib/generics.py). What a user should know goes to
standard error under the script's name, unless --quiet: that the image has
no config word, or that it looks made for another part. An image with a
word the part cannot hold ends it with status 1 and the reason.

    word           the config word the part runs with, three hex digits
    config_given   yes where the image gives that word, else no
    watchdog       yes where its WDTE bit runs the watchdog
    mclr_port_pin  the port pin that the MCLRE bit makes MCLR (gpio3,
                   portb3), - where MCLR is a pin of its own or the bit is
                   clear
    wdt_cycles     the watchdog's period without the prescaler: whole
    wdt_milli      instruction cycles, and thousandths of one; the data
                   sheets' 18 ms at Fosc / 4 instruction cycles a second,
                   as gpsim computes it (below), on every part
    core           the core's generics, NAME=VALUE separated by spaces
    testbench      the generics a testbench adds (generics.py)

As a module: facts(IMAGE, COLUMNS, FOSC) gives them for the part's columns
of hdl/lib/parts.tsv (parts.row(PART)), or raises Refused, or
rom_words.Damaged for a damaged record.
"""
import argparse
import dataclasses
import sys

import generics
import parts
from rom_words import Damaged, image_words

CONFIG_ADDRESS = 0xFFF
# A blank part's config word: erased.
BLANK = 0xFFF
# The reset vectors of the parts' program sizes.
VECTORS = (0x0FF, 0x1FF, 0x3FF, 0x7FF)


class Refused(Exception):
    """An image the part cannot run; the message says why."""


@dataclasses.dataclass(frozen=True)
class Facts:
    config: int
    config_given: bool
    watchdog: bool
    mclr_port_pin: str | None
    wdt_cycles: int
    wdt_milli: int
    notes: tuple          # what the user should know, for --say


# The watchdog's nominal period, in milliseconds.
WDT_MS = 18


def watchdog_period(fosc):
    """The watchdog's period without the prescaler, as whole instruction
    cycles and thousandths of one: 18 ms of floor(Fosc / 4) cycles a
    second, as gpsim 0.31 counts it (measured at 32,768 Hz, 1,000,003 Hz,
    3,579,545 Hz, 4, 8 and 20 MHz: at 1:K the watchdog times out after
    floor(K * that) cycles: 147, 294, 589 and 18,874 at 1:1, 1:2, 1:4 and
    1:128 at 32,768 Hz; 576,000 at 1:128 at 1,000,003 Hz)."""
    thousandths = WDT_MS * (fosc // 4)
    return thousandths // 1000, thousandths % 1000


def outside_words(columns):
    """The addresses above program memory that an image may fill: the four
    ID words, the backup calibration word where the part has OSCCAL, and
    the config word."""
    size = int(columns["words"])
    backup = 0 if columns["osccal"] == "-" else 1
    return set(range(size, size + 4 + backup)) | {CONFIG_ADDRESS}


def check(words, columns):
    """Refuses a word the part cannot hold; returns what looks wrong but
    runs, as notes."""
    size, part = int(columns["words"]), columns["part"]
    allowed = outside_words(columns)
    for address in sorted(words):
        if address >= size and address not in allowed:
            raise Refused(f"the image has a word at 0x{address:03X}, above the {size} words of "
                          f"{part}'s program memory (0x000-0x{size - 1:03X}): is it for another part?")
        if words[address] > 0xFFF:
            raise Refused(f"the image's word at 0x{address:03X} is 0x{words[address]:X}, wider than "
                          f"the 12 bits of {part}'s instructions: is it for a 14-bit part?")
    program = [address for address in words if address < size]
    if not program:
        return ("the image has no program word (is it an Intel HEX file?): the part runs NOPs",)
    vector = size - 1
    last = max(program, default=None)
    if vector not in words and last in VECTORS:
        return (f"the image fills 0x{last:03X}, the reset vector of a {last + 1}-word part, but not "
                f"0x{vector:03X}, {part}'s: is it for another part? The part starts at 0x{vector:03X} "
                "with a NOP and runs on from 0x000",)
    return ()


def mclr_port_pin(columns, config):
    """The port pin that the config word's MCLRE bit makes MCLR, or None."""
    if columns["mclr"] != "-" and config & int(columns["mclre"], 16):
        return parts.functions(columns)["mclr"]
    return None


def facts(image, columns, fosc):
    words = image_words(image)
    notes = check(words, columns)
    word = words.get(CONFIG_ADDRESS)
    config = BLANK if word is None else word
    if word is None:
        notes = (f"the image has no config word: running with 0x{BLANK:03X}, as a blank part",
                 ) + notes
    cycles, milli = watchdog_period(fosc)
    return Facts(config=config, config_given=word is not None,
                 watchdog=bool(config & int(columns["wdte"], 16)),
                 mclr_port_pin=mclr_port_pin(columns, config),
                 wdt_cycles=cycles, wdt_milli=milli, notes=notes)


def main():
    parser = argparse.ArgumentParser(description="What an image sets up for a part.")
    parser.add_argument("--image", required=True)
    parser.add_argument("--part", required=True)
    parser.add_argument("--fosc", required=True, type=int)
    parser.add_argument("--script", required=True)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    columns = parts.row(args.part)
    try:
        found = facts(args.image, columns, args.fosc)
    except (Refused, Damaged) as refused:
        sys.exit(f"{args.script}: {refused}")
    except OSError as error:
        sys.exit(f"{args.script}: cannot read '{args.image}': {error.strerror}")
    if not args.quiet:
        for note in found.notes:
            print(f"{args.script}: {note}", file=sys.stderr)
    shown = {"word": f"{found.config:03x}", "config_given": found.config_given,
             "watchdog": found.watchdog, "mclr_port_pin": found.mclr_port_pin,
             "wdt_cycles": found.wdt_cycles, "wdt_milli": found.wdt_milli,
             "core": generics.text(generics.core(columns, found)),
             "testbench": generics.text(generics.testbench(columns, found))}
    for name, value in shown.items():
        print(name, ("yes" if value else "no") if isinstance(value, bool) else
              "-" if value is None else value)


if __name__ == "__main__":
    main()
