#!/usr/bin/env python3
"""Writes a benchmark HEX file: RECORDS data records of 16 bytes whose byte
addresses cycle through 0..19984, so that every word is stored, then an end
record. The words are pseudo-random but the same on every run. Lines end in
LF, or in CR LF with the third argument `crlf`, as DOS tools write them.

Usage: make_hex.py RECORDS PATH [crlf]"""
import random
import sys


def record(address, data, end):
    body = bytes([len(data), address >> 8, address & 0xFF, 0]) + data
    checksum = -sum(body) & 0xFF
    return ":" + body.hex().upper() + "%02X" % checksum + end


def main():
    records, path = int(sys.argv[1]), sys.argv[2]
    end = "\r\n" if sys.argv[3:] == ["crlf"] else "\n"
    rng = random.Random(records)
    with open(path, "w", newline="") as out:
        for i in range(records):
            out.write(record(i % 1250 * 16, rng.randbytes(16), end))
        out.write(":00000001FF" + end)


main()
