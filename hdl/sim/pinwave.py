#!/usr/bin/env python3
"""The pins of a run, as the trace testbenches write them where they change
(trace_tb.vhd's PIN_FILE, fast_main.cpp's --pins): read them, and write
them as a waveform.

Usage: pinwave.py --part PART --fosc HZ --vcd FILE.vcd PINS

writes FILE.vcd with every pin of the part, grouped by port: its level,
whether the core drives it, and its TRIS bit (the pins of their own, MCLR
and T0CKI on the 16C5x, their level only), the time in picoseconds at the
run's Fosc (an instruction cycle lasts 4 / Fosc), each change once; and
beside it FILE.gtkw, a GTKWave save file that shows the ports grouped.

A PINS line is "cycle wires drives tris latches": the level on the pins of
port 0 (bit 0 MCLR, bit 1 T0CKI), 5, 6 and 7, then the pins of ports 5 to 7
the core drives, their TRIS registers and their output latches, each a byte
in hex. As a module: read(PINS) gives its lines as (cycle, wires, drives,
tris, latches), levels(LINES, PORT, BIT) one pin's level where it changes.
"""
import argparse
import pathlib
import sys

import tracefile  # noqa: F401  (puts hdl/lib on the path)
import parts  # noqa: E402

PORTS = (0, 5, 6, 7)


def read(path):
    """The lines of a pins file as (cycle, {port: wires}, {port: drives},
    {port: tris}, {port: latches})."""
    def by_port(text, ports):
        return {port: int(text[2 * i:2 * i + 2], 16) for i, port in enumerate(ports)}

    found = []
    for line in open(path):
        cycle, wires, drives, tris, latches = line.split()
        found.append((int(cycle), by_port(wires, PORTS), by_port(drives, PORTS[1:]),
                      by_port(tris, PORTS[1:]), by_port(latches, PORTS[1:])))
    return found


def levels(lines, port, bit):
    """One pin's level as (cycle, level) where it changes, from cycle 0."""
    found = []
    for cycle, wires, *_ in lines:
        level = wires[port] >> bit & 1
        if not found or found[-1][1] != level:
            found.append((cycle, level))
    return found


def picoseconds(cycle, fosc):
    return (cycle * 4 * 10 ** 12 + fosc // 2) // fosc


def groups(columns):
    """The part's pins by port: (group name, [(pin, port, bit)])."""
    names = dict(zip((5, 6, 7), columns["ports"].split(",")))
    found = {}
    for pin, (port, bit) in parts.pins(columns).items():
        found.setdefault(names.get(port, "pins"), []).append((pin, port, bit))
    return list(found.items())


def vcd(path, lines, columns, fosc):
    """The waveform: a scope a port, three signals a pin (its level, _drive
    and _tris), one only for the pins of their own."""
    signals = []                      # (code, name, value of a line)
    out = ["$date morvelin pins $end", "$timescale 1ps $end"]
    for group, pins in groups(columns):
        out.append(f"$scope module {group} $end")
        for pin, port, bit in pins:
            kinds = [("", lambda line, p=port, b=bit: line[1][p] >> b & 1)]
            if port:
                kinds += [("_drive", lambda line, p=port, b=bit: line[2][p] >> b & 1),
                          ("_tris", lambda line, p=port, b=bit: line[3][p] >> b & 1)]
            for suffix, value in kinds:
                code = code_of(len(signals))
                signals.append((code, pin + suffix, value))
                out.append(f"$var wire 1 {code} {pin}{suffix} $end")
        out.append("$upscope $end")
    out.append("$enddefinitions $end")
    shown = {}
    for line in lines:
        changed = [f"{value(line)}{code}" for code, _, value in signals
                   if shown.get(code) != value(line)]
        if changed:
            out.append(f"#{picoseconds(line[0], fosc)}")
            out += changed
            shown.update((code, value(line)) for code, _, value in signals)
    # where the run ends
    end = f"#{picoseconds(lines[-1][0], fosc)}" if lines else "#0"
    if end not in out[-len(signals) - 1:]:
        out.append(end)
    pathlib.Path(path).write_text("\n".join(out) + "\n")


def code_of(number):
    """A VCD identifier code."""
    code = ""
    while True:
        code += chr(33 + number % 94)
        number //= 94
        if not number:
            return code


def gtkw(path, vcd_path, columns):
    """A GTKWave save file: the waveform, its ports as groups."""
    out = [f'[dumpfile] "{pathlib.Path(vcd_path).resolve()}"', "[timestart] 0"]
    for group, pins in groups(columns):
        out.append(f"@800200\n-{group}")
        for pin, port, _ in pins:
            out.append("@28")
            out += [f"{group}.{pin}"] + ([f"{group}.{pin}_drive", f"{group}.{pin}_tris"]
                                         if port else [])
        out.append("@1000200\n-" + group)
    pathlib.Path(path).write_text("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Writes the pins of a run as a waveform.")
    parser.add_argument("--part", required=True)
    parser.add_argument("--fosc", required=True, type=int)
    parser.add_argument("--vcd", required=True)
    parser.add_argument("pins")
    args = parser.parse_args()
    columns = parts.row(args.part)
    lines = read(args.pins)
    vcd(args.vcd, lines, columns, args.fosc)
    gtkw(str(pathlib.Path(args.vcd).with_suffix(".gtkw")), args.vcd, columns)


if __name__ == "__main__":
    sys.exit(main())
