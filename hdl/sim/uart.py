#!/usr/bin/env python3
"""Serial text on a pin: 8N1 frames decoded from the pin's levels.

Usage: uart.py --part PART --fosc HZ --uart PIN:BAUD [--script NAME] PINS
       uart.py --part PART --fosc HZ --uart PIN:BAUD [--script NAME] --check

writes the bytes sent on PIN (any name a stimulus file takes: RB0, gpio2,
...) at BAUD, read from PINS (the pins of a run where they change: the trace
testbenches' pin file, pinwave.py), raw on standard output, and on standard
error each frame whose stop bit is 0, with the cycle its start bit began
in. --check only checks PIN:BAUD: a pin of the part, and at most a bit an
instruction cycle; status 2 and the reason under the script's name where
they are not. As a module: decode(LEVELS, BIT, END) gives the frames of a
pin's levels over time, pin(COLUMNS, TEXT) reads PIN:BAUD.

A frame starts at a fall from 1 to 0; each bit is read in its middle, the
start bit too (a 0 that is gone by then was a glitch, not a frame), then
the eight data bits, least significant first, and the stop bit.
"""
import argparse
import bisect
import fractions
import re
import signal
import sys

import pinwave
import tracefile  # noqa: F401  (puts hdl/lib on the path)
import parts  # noqa: E402


def decode(levels, bit, end):
    """The frames in a pin's levels, [(time, level)] where it changes, up
    to time end, at bit time units a bit: [(time of the start bit, byte or
    None for a frame whose stop bit is 0)]."""
    times = [time for time, _ in levels]

    def level_at(time):
        return levels[bisect.bisect_right(times, time) - 1][1]

    frames = []
    i = 1
    while i < len(levels):
        start, level = levels[i]
        if level != 0 or levels[i - 1][1] != 1 or start + 10 * bit > end:
            i += 1
            continue
        if level_at(start + bit / 2) != 0:
            i += 1
            continue
        byte = sum(level_at(start + (k + fractions.Fraction(3, 2)) * bit) << k for k in range(8))
        frames.append((start, byte if level_at(start + fractions.Fraction(19, 2) * bit) else None))
        # on from the stop bit's middle
        stop = start + fractions.Fraction(19, 2) * bit
        i = bisect.bisect_right(times, stop)
    return frames


def pin(columns, text, rate, script):
    """(pin, baud) of a PIN:BAUD option at rate instruction cycles (or
    board clocks) a second, or exits with status 2."""
    match = re.fullmatch(r"(\w+):([1-9][0-9]*)", text)
    found = parts.pin_named(columns, match.group(1)) if match else None
    if found is None:
        sys.stderr.write(f"{script}: --uart takes PIN:BAUD, a pin of {columns['part']} and a "
                         f"baud rate, not '{text}'\n")
        sys.exit(2)
    if int(match.group(2)) > rate:
        sys.stderr.write(f"{script}: --uart {text}: {match.group(2)} baud is more than a bit an "
                         f"instruction cycle ({rate} a second)\n")
        sys.exit(2)
    return found, int(match.group(2))


def write(frames, unit, out=sys.stdout.buffer, err=sys.stderr, script="uart.py"):
    """Writes the bytes of the frames, and says each frame whose stop bit
    is 0; whether there was none."""
    for start, byte in frames:
        if byte is None:
            err.write(f"{script}: a framing error: the frame whose start bit begins in {unit} "
                      f"{start} has no stop bit\n")
        else:
            out.write(bytes([byte]))
    out.flush()
    return all(byte is not None for _, byte in frames)


def main():
    # a reader that stops reading (head) ends the program quietly
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    parser = argparse.ArgumentParser(description="Decodes the serial text on a pin.")
    parser.add_argument("--part", required=True)
    parser.add_argument("--fosc", required=True, type=int)
    parser.add_argument("--uart", required=True)
    parser.add_argument("--script", default="uart.py")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("pins", nargs="?")
    args = parser.parse_args()
    columns = parts.row(args.part)
    name, baud = pin(columns, args.uart, args.fosc // 4, args.script)
    if args.check:
        return
    port, bit = parts.pins(columns)[name]
    lines = pinwave.read(args.pins)
    levels = pinwave.levels(lines, port, bit)
    frames = decode(levels, fractions.Fraction(args.fosc, 4 * baud), lines[-1][0] if lines else 0)
    write(frames, "cycle", script=args.script)


if __name__ == "__main__":
    main()
