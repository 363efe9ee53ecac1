#!/usr/bin/env python3
"""Writes an Intel HEX image that fills all 2048 words of a 16C57-sized
program memory, or the first WORDS, the same for the same seed, with the
config word CONFIG (hex) where it is given, and none otherwise.

Usage: full_program.py SEED words|straight PATH [WORDS CONFIG]

words: pseudo-random 12-bit words, the densest ROM there is. straight: a
runnable program of random instructions in a straight line through every
word: file, bit and literal instructions on the special registers, the
ports and the RAM, TRIS, OPTION and skips, but no jump (no GOTO, CALL,
RETLW, no write to PCL directly or through INDF) and no SLEEP, so that the
core runs every word from the reset vector (the last word) round and
round. bench/sim.sh gives a 16C56 its 1024 words and a config word with
the watchdog off, which gpsim's 16C5x does not have."""
import random
import sys

FILE_OPS = [0x1C0, 0x140, 0x240, 0x0C0, 0x2C0, 0x280, 0x3C0, 0x100, 0x200,
            0x340, 0x300, 0x080, 0x380, 0x180]  # ADDWF .. XORWF, d=0
BIT_OPS = [0x400, 0x500, 0x600, 0x700]          # BCF BSF BTFSC BTFSS
LITERAL_OPS = [0xE00, 0xD00, 0xC00, 0xF00]      # ANDLW IORLW MOVLW XORLW


def register(rnd):
    """Any file register but INDF (0) and PCL (2)."""
    return rnd.choice([1, 3, 4, 5, 6, 7] + list(range(8, 32)))


def instruction(rnd):
    kind = rnd.random()
    if kind < 0.45:
        return rnd.choice(FILE_OPS) | rnd.randrange(2) << 5 | register(rnd)
    if kind < 0.55:
        return 0x020 | register(rnd)            # MOVWF
    if kind < 0.60:
        return 0x060 | register(rnd)            # CLRF
    if kind < 0.75:
        return rnd.choice(BIT_OPS) | rnd.randrange(8) << 5 | register(rnd)
    if kind < 0.95:
        return rnd.choice(LITERAL_OPS) | rnd.randrange(256)
    return rnd.choice([0x002, 0x005, 0x006, 0x007, 0x000])  # OPTION, TRIS, NOP


def record(address, data):
    body = bytes([len(data), address >> 8, address & 0xFF, 0]) + data
    return ":" + body.hex().upper() + "%02X" % (-sum(body) & 0xFF) + "\n"


def main():
    if len(sys.argv) not in (4, 6):
        sys.exit(__doc__)
    seed, mode, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    count = int(sys.argv[4]) if len(sys.argv) == 6 else 2048
    rnd = random.Random(seed)
    if mode == "words":
        words = [rnd.randrange(4096) for _ in range(count)]
    elif mode == "straight":
        words = [instruction(rnd) for _ in range(count)]
    else:
        sys.exit("full_program.py: the mode is words or straight")
    data = b"".join(w.to_bytes(2, "little") for w in words)
    with open(path, "w") as out:
        for address in range(0, len(data), 16):
            out.write(record(address, data[address:address + 16]))
        if len(sys.argv) == 6:
            out.write(record(2 * 0xFFF, int(sys.argv[5], 16).to_bytes(2, "little")))
        out.write(":00000001FF\n")


main()
