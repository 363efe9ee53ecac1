#!/usr/bin/env python3
"""Counts the instructions and outcomes of traces, for hdl/sim/coverage.sh.

Usage: coverage.py NAME=TRACE...

Prints a table, one row for each instruction and outcome every program
together must reach, one column per trace (the times it was reached),
then a mark for all of them; fails, naming what none reached.
"""
import sys

from tracefile import bit
import tracefile

FILE_OPS = ["CLRF", "SUBWF", "DECF", "IORWF", "ANDWF", "XORWF", "ADDWF", "MOVF", "COMF",
            "INCF", "DECFSZ", "RRF", "RLF", "SWAPF", "INCFSZ"]
BIT_OPS = ["BCF", "BSF", "BTFSC", "BTFSS"]
LITERAL_OPS = [(0xD00, "MOVLW"), (0xE00, "IORLW"), (0xF00, "ANDLW"), (0x1000, "XORLW")]
CARRY_OPS = ["ADDWF", "SUBWF"]
ROTATE_OPS = ["RLF", "RRF"]
ZERO_OPS = ["ADDWF", "SUBWF", "INCF", "DECF", "ANDWF", "IORWF", "XORWF", "COMF", "MOVF",
            "ANDLW", "IORLW", "XORLW"]
SKIP_OPS = ["BTFSC", "BTFSS", "DECFSZ", "INCFSZ"]


def wanted():
    """What every program together must reach, in the table's order."""
    rows = ("ADDWF ANDWF CLRF CLRW COMF DECF DECFSZ INCF INCFSZ IORWF MOVF MOVWF NOP RLF RRF "
            "SUBWF SWAPF XORWF BCF BSF BTFSC BTFSS ANDLW CALL CLRWDT GOTO IORLW MOVLW OPTION "
            "RETLW SLEEP TRIS XORLW").split()
    for name in CARRY_OPS:
        rows += [f"{name} {flag}={value}" for flag in ("C", "DC") for value in (0, 1)]
    for name in ROTATE_OPS:
        rows += [f"{name} C={value}" for value in (0, 1)]
    for name in ZERO_OPS:
        rows += [f"{name} Z={value}" for value in (0, 1)]
    for name in SKIP_OPS:
        rows += [f"{name} skips", f"{name} runs on"]
    return rows


def mnemonic(op):
    """The mnemonic of a 12-bit instruction word."""
    if op >= 0x800:
        if op < 0x900:
            return "RETLW"
        if op < 0xA00:
            return "CALL"
        if op < 0xC00:
            return "GOTO"
        return next(name for end, name in LITERAL_OPS if op < end)
    if op >= 0x400:
        return BIT_OPS[(op - 0x400) // 0x100]
    if op >= 0x40:
        return "CLRW" if op == 0x40 else "?" if op < 0x60 else FILE_OPS[op // 0x40 - 1]
    if op >= 0x20:
        return "MOVWF"
    return {0: "NOP", 2: "OPTION", 3: "SLEEP", 4: "CLRWDT", 5: "TRIS", 6: "TRIS",
            7: "TRIS"}.get(op, "?")


def reached(line, next_cycle):
    """What one traced instruction reached, given the cycle the next one
    started in (None for the last line: whether it skipped is not known)."""
    name = mnemonic(line.value("opcode"))
    status = line.value("status")
    found = [name]
    if name in CARRY_OPS:
        found += [f"{name} C={bit(status, 0)}", f"{name} DC={bit(status, 1)}"]
    if name in ROTATE_OPS:
        found.append(f"{name} C={bit(status, 0)}")
    if name in ZERO_OPS:
        found.append(f"{name} Z={bit(status, 2)}")
    if name in SKIP_OPS and next_cycle is not None:
        found.append(name + (" skips" if next_cycle - line.value("cycle") == 2 else " runs on"))
    return found


def main():
    programs = [argument.split("=", 1) for argument in sys.argv[1:]]
    counts = []
    for _, path in programs:
        count = {}
        _, lines = tracefile.read(path)
        for i, line in enumerate(lines):
            following = lines[i + 1].value("cycle") if i + 1 < len(lines) else None
            for row in reached(line, following):
                count[row] = count.get(row, 0) + 1
        counts.append(count)
    print(f"{'':14}" + "".join(f" {name:>9}" for name, _ in programs) + "  all")
    missing = []
    for row in wanted():
        seen = any(row in count for count in counts)
        print(f"{row:14}" + "".join(f" {count.get(row, 0):9d}" for count in counts)
              + ("  yes" if seen else "  NO"))
        if not seen:
            missing.append(f"[{row}]")
    if missing:
        print("coverage.sh: not reached: " + " ".join(missing), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
