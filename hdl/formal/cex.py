#!/usr/bin/env python3
"""Prints a counterexample of hdl/formal/prove.sh as a person reads it.

Usage: hdl/formal/cex.py VCD CHECK STEP

VCD is the waveform prove.sh leaves for a failing check (yosys's simulation
of the solver's inputs, one clock cycle a step), CHECK the check's name,
STEP the cycle where it fails. Prints one line per cycle up to STEP: the
address and word of the instruction that may start (the solver chose the
memory's words), what instruction that is, then W, STATUS, FSR, OPTION, TMR0 and the pins as the view
shows them, and whether the core is busy or asleep; then, at STEP, the
signals of the check, the core's view beside what the checker wanted.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import mnemonics  # noqa: E402

# The signals beside each check's failure: the view, then the checker's.
DETAIL = {
    "pc": ["addr", "want_pc", "busy", "want_busy", "fetched_at", "fetched", "vector_word"],
    "w": ["w", "want_w"],
    "flags": ["status", "want_status"],
    "status": ["status", "want_status"],
    "ram": ["gpr", "gpr_write", "gpr_index", "gpr_value", "writes_ram", "result"],
    "sfr": ["fsr", "want_fsr", "option", "want_option", "tris", "want_tris",
            "latch", "want_latch", "r5", "want_osccal"],
    "ports": ["r5", "r6", "r7", "port_reads", "direction", "tris", "pullup6"],
    "stack": ["addr", "want_pc", "s1", "s2"],
    "tmr0": ["tmr0", "tm_count", "tm_pre", "option"],
    "reset": ["addr", "status", "option", "tris", "fsr"],
    "wake": ["sleeping", "waking", "snapshot", "asleep", "addr", "word", "vector_word", "status",
             "option"],
    "wdt": ["wd_count", "was_timeout", "addr", "want_pc", "fetched_at", "status", "was_status",
            "option", "asleep"],
}
STATE = ["w", "status", "fsr", "option", "tmr0", "pins", "busy", "asleep"]


def read_vcd(path, names):
    """{name: [(time, bits)]} for the top-level signals named."""
    ids, changes = {}, {}
    time = 0
    with open(path) as vcd:
        for line in vcd:
            word = line.split()
            if not word:
                continue
            if word[0] == "$var" and word[4] in names:
                ids.setdefault(word[3], []).append(word[4])
            elif word[0].startswith("#"):
                time = int(word[0][1:])
            elif word[0][0] == "b" and len(word) == 2 and word[1] in ids:
                for name in ids[word[1]]:
                    changes.setdefault(name, []).append((time, word[0][1:]))
            elif word[0][0] in "01xz" and len(word) == 1 and word[0][1:] in ids:
                for name in ids[word[0][1:]]:
                    changes.setdefault(name, []).append((time, word[0][0]))
    return changes


def at(changes, name, step):
    """The bits of a signal in a step: yosys's simulation sets a step's
    inputs and registers at 10 * step and changes only the clock at 5 more."""
    bits = "?"
    for time, value in changes.get(name, []):
        if time > 10 * step + 5:
            break
        bits = value
    return bits


def hex_of(bits):
    if set(bits) <= {"0", "1"}:
        return format(int(bits, 2), "0%dx" % ((len(bits) + 3) // 4))
    return bits


def disassemble(word):
    """The baseline instruction a 12-bit word holds, its bits as text."""
    return mnemonics.of(int(word, 2)) if set(word) <= {"0", "1"} else "?"


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in DETAIL or not sys.argv[3].isdigit():
        sys.exit("usage: hdl/formal/cex.py VCD CHECK STEP")
    path, check, last = sys.argv[1], sys.argv[2], int(sys.argv[3])
    changes = read_vcd(path, set(["addr", "word"] + STATE + DETAIL[check]))
    print("step addr word %-18s %s" % ("instruction", " ".join(STATE)))
    for step in range(last + 1):
        word = at(changes, "word", step)
        print("%4d %4s %4s %-18s %s" % (
            step, hex_of(at(changes, "addr", step)), hex_of(word), disassemble(word),
            " ".join(hex_of(at(changes, name, step)) for name in STATE)))
    print("step %d, check %s: %s" % (last, check, ", ".join(
        "%s %s" % (name, hex_of(at(changes, name, last))) for name in DETAIL[check])))


if __name__ == "__main__":
    main()
