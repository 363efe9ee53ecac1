#!/usr/bin/env python3
"""What a program image sets up for the part it runs on: the one place
that reads the config word (word 0xFFF) and decides what follows from it.

Usage: image.py IMAGE PART    prints the facts for the shell, one a line
                              as NAME VALUE (- for none)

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
    wdt_milli   instruction cycles, and thousandths of one

As a module: facts(IMAGE, COLUMNS) gives them for the part's columns of
hdl/lib/parts.tsv (parts.row(PART)).
"""
import dataclasses
import sys

import parts
from rom_words import read_words

CONFIG_ADDRESS = 0xFFF
# What runs where the image gives no config word.
MISSING_CONFIG = 0x000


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


def watchdog_period(columns):
    """The watchdog's period without the prescaler, from the part table's
    wdt column (the data sheets' 18 ms at 4 MHz, or gpsim's figure), as
    whole instruction cycles and thousandths of one."""
    whole, _, fraction = columns["wdt"].partition(".")
    return int(whole), int((fraction + "000")[:3])


def facts(image, columns):
    word = read_words(image).get(CONFIG_ADDRESS)
    config = MISSING_CONFIG if word is None else word
    mclr = held = None
    if columns["mclre"] == "-":
        mclr = "mclr"
    elif config & int(columns["mclre"], 16):
        mclr = held = next(name for name, at in parts.pins(columns).items() if at == (6, 3))
    port, bit = parts.pins(columns)[held] if held else (0, 0)
    cycles, milli = watchdog_period(columns)
    return Facts(config=config, given=word is not None,
                 watchdog=bool(config & int(columns["wdte"], 16)), mclr=mclr, held=held,
                 port6_high=1 << bit if port == 6 else 0, wdt_cycles=cycles, wdt_milli=milli)


def main():
    if len(sys.argv) != 3 or parts.row(sys.argv[2]) is None:
        sys.exit("usage: image.py IMAGE PART (a part of hdl/lib/parts.tsv)")
    found = dataclasses.asdict(facts(sys.argv[1], parts.row(sys.argv[2])))
    found["word"] = f"{found.pop('config'):03x}"
    for name, value in found.items():
        print(name, ("yes" if value else "no") if isinstance(value, bool) else
              "-" if value is None else value)


if __name__ == "__main__":
    main()
