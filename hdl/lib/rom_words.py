#!/usr/bin/env python3
"""Prints the words a ROM made from an Intel HEX image must hold, one a
line as three hex digits, address 0 first: WORDS of them, 2048 by default
(4096 reaches the config word at 0xFFF).

    rom_words.py IMAGE [WORDS]

Read apart from the converter, by the record rules it documents: every CR
is dropped and a Ctrl-Z ends the input; a line shorter than ten bytes, its
LF counted, or whose eight bytes after the record mark are not hex digits,
is no record. Data records (00) hold 16-bit words, low byte first, at a
byte address twice the word address, based at the last 02 record's value
times 16 or 04 record's value times 65536; one that starts above byte
address 20000 or holds no bytes is skipped, and an odd last byte is
dropped. Every other record type is skipped. The first word given for an
address is the one kept, bits 11 to 0 of it; an address no record gives
holds zero. A damaged record ends the run with its line number, as it
ends the converter's (read_words raises Damaged)."""
import re
import sys

ROM_WORDS = 2048
MAX_BYTE_ADDRESS = 20000
MIN_RECORD_LENGTH = 10
HEX_DIGITS = re.compile(rb"[0-9A-Fa-f]*")


class Damaged(Exception):
    """A record that lacks the digits it announces."""

    def __init__(self, path, number, kind):
        super().__init__(f"{path} line {number}: a damaged {kind} record")


def hex_field(line, column, count):
    """The value of the count hex digits at column, or None."""
    field = line[column:column + count]
    if len(field) != count or not HEX_DIGITS.fullmatch(field):
        return None
    return int(field, 16)


def lines(path):
    """The lines of the file, each with its LF, the last one as it ends."""
    with open(path, "rb") as image:
        data = image.read().replace(b"\r", b"").split(b"\x1a")[0]
    pieces = data.split(b"\n")
    return [piece + b"\n" for piece in pieces[:-1]] + [pieces[-1]]


def image_words(path):
    """The words the image gives, by word address, the first given for an
    address, all 16 bits of each."""
    words = {}
    base = 0
    for number, line in enumerate(lines(path), 1):
        if len(line) < MIN_RECORD_LENGTH:
            continue
        count = hex_field(line, 1, 2)
        start = hex_field(line, 3, 4)
        kind = hex_field(line, 7, 2)
        if count is None or start is None or kind is None:
            continue
        if kind in (0x02, 0x04):
            value = hex_field(line, 9, 4)
            if count != 2 or value is None:
                raise Damaged(path, number, "address")
            base = value << (4 if kind == 0x02 else 16)
            continue
        byte_address = base + start
        if kind != 0x00 or byte_address > MAX_BYTE_ADDRESS or count == 0:
            continue
        word_address = byte_address >> 1
        for i in range(count // 2):
            digits = hex_field(line, 9 + 4 * i, 4)
            if digits is None:
                raise Damaged(path, number, "data")
            low, high = digits >> 8, digits & 0xFF
            words.setdefault(word_address + i, high << 8 | low)
    return words


def read_words(path):
    """The words a ROM made from the image holds, by word address: bits 11
    to 0 of each word the image gives."""
    return {address: word & 0xFFF for address, word in image_words(path).items()}


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: rom_words.py IMAGE [WORDS]")
    count = int(sys.argv[2]) if len(sys.argv) == 3 else ROM_WORDS
    try:
        words = read_words(sys.argv[1])
    except Damaged as damaged:
        sys.exit(str(damaged))
    sys.stdout.write("".join("%03x\n" % words.get(address, 0)
                             for address in range(count)))


if __name__ == "__main__":
    main()
