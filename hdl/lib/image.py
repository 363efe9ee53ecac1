#!/usr/bin/env python3
"""What a program image sets up for the part it runs on: the one place
that reads the config word (word 0xFFF) and decides what follows from it.

Usage: image.py IMAGE PART SCRIPT FOSC    prints the facts for the shell,
                                          one a line as NAME VALUE (- for
                                          none)

FOSC is the part's oscillator in Hz (hdl/lib/flow.sh gives it: 4 MHz
unless the command line says otherwise).

Where the image gives no config word, the part runs with the erased word,
0xFFF, as a blank part does (the watchdog on, and MCLR on where the part
has an MCLRE bit), and the script named says so on standard error. A
script that runs others and says it itself sets HDL_CONFIG_SAID in their
environment, so that it is said once.

    word        the config word the part runs with, three hex digits
    given       yes where the image gives that word, else no
    watchdog    yes where its WDTE bit runs the watchdog
    mclr        the MCLR pin: GP3/RB3 (gpio3, portb3) where the MCLRE bit
                is set, mclr where MCLR is a pin of its own (16C5x), - where
                GP3/RB3 is an input
    held        the port pin held high from outside until a stimulus file
                changes it (the MCLR pin, where it is a port pin), or -
    port6_high  the pins of port 6 held so, as a mask in decimal
    wdt_cycles  the watchdog's period without the prescaler: whole
    wdt_milli   instruction cycles, and thousandths of one; the data
                sheets' 18 ms at Fosc / 4 instruction cycles a second, as
                gpsim computes it (below), on every part

As a module: facts(IMAGE, COLUMNS, FOSC) gives them for the part's columns of
hdl/lib/parts.tsv (parts.row(PART)), note(SCRIPT, FACTS) says what a
missing config word means.
"""
import dataclasses
import os
import sys

import parts
from rom_words import read_words

CONFIG_ADDRESS = 0xFFF
# A blank part's config word: erased.
BLANK = 0xFFF


@dataclasses.dataclass(frozen=True)
class Facts:
    config: int
    given: bool
    watchdog: bool
    mclr: str | None
    held: str | None
    port6_high: int
    wdt_cycles: int
    wdt_milli: int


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


def facts(image, columns, fosc):
    word = read_words(image).get(CONFIG_ADDRESS)
    config = BLANK if word is None else word
    mclr = held = None
    if columns["mclre"] == "-":
        mclr = "mclr"
    elif config & int(columns["mclre"], 16):
        mclr = held = next(name for name, at in parts.pins(columns).items() if at == (6, 3))
    port, bit = parts.pins(columns)[held] if held else (0, 0)
    cycles, milli = watchdog_period(fosc)
    return Facts(config=config, given=word is not None,
                 watchdog=bool(config & int(columns["wdte"], 16)), mclr=mclr, held=held,
                 port6_high=1 << bit if port == 6 else 0, wdt_cycles=cycles, wdt_milli=milli)


def note(script, found):
    """Says, on standard error, that the image has no config word, unless
    a script that runs this one has said it."""
    if not found.given and not os.environ.get("HDL_CONFIG_SAID"):
        print(f"{script}: the image has no config word: running with 0x{BLANK:03X}, "
              "as a blank part", file=sys.stderr)


def main():
    if len(sys.argv) != 5 or parts.row(sys.argv[2]) is None or not sys.argv[4].isdigit():
        sys.exit("usage: image.py IMAGE PART SCRIPT FOSC (a part of hdl/lib/parts.tsv, Hz)")
    found = facts(sys.argv[1], parts.row(sys.argv[2]), int(sys.argv[4]))
    note(sys.argv[3], found)
    found = dataclasses.asdict(found)
    found["word"] = f"{found.pop('config'):03x}"
    for name, value in found.items():
        print(name, ("yes" if value else "no") if isinstance(value, bool) else
              "-" if value is None else value)


if __name__ == "__main__":
    main()
