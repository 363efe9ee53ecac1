#!/usr/bin/env python3
"""Writes a random program for a 12-bit PIC as gpasm source on stdout.

Usage: random_program.py SEED PART    (PART: a part of hdl/lib/parts.tsv)

The same seed always gives the same program. It sets OPTION once, then
loops through random file, bit and literal instructions on the special
registers and the RAM, TRIS, skips, forward GOTOs, computed jumps through
PCL, CALLs up to two deep into three subroutines and, on the 1024-word
parts, a CALL into page 1 through PA0. It keeps clear of what gpsim does
not model as the data sheets do: no SLEEP, no third nested CALL, no RETLW
without a CALL, no weak pull-ups, OPTION set only once, no INDF (FSR is
random, and an indirect write could land on PCL or STATUS).
"""
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "hdl" / "lib"))
import parts  # noqa: E402  (the part table, found beside the scripts)

FILE_OPS = ["addwf", "andwf", "comf", "decf", "incf", "iorwf", "movf", "rlf",
            "rrf", "subwf", "swapf", "xorwf", "decfsz", "incfsz"]


class Program:
    def __init__(self, seed, paged, first_file, specials):
        self.rnd = random.Random(seed)
        self.paged = paged
        # The registers from first_file up are RAM or port 7; below it,
        # past GPIO, a 10F20x has none (gpsim stops at an access).
        self.first_file = first_file
        self.specials = specials
        self.labels = 0

    def register(self):
        """RAM most of the time, else TMR0, FSR or one of registers 5-7."""
        if self.rnd.random() < 0.6:
            return self.rnd.randrange(self.first_file, 32)
        return self.rnd.choice(self.specials)

    def label(self):
        self.labels += 1
        return f"l{self.labels}"

    def body(self, count, calls, far_calls, may_clear_status):
        """count random steps; calls: subroutines it may call."""
        out = []
        for _ in range(count):
            c = self.rnd.random()
            if c < 0.40:
                op = self.rnd.choice(FILE_OPS)
                out.append(f"{op} 0x{self.register():02x}, {self.rnd.choice('wf')}")
            elif c < 0.50:
                op = self.rnd.choice(["movwf", "clrf"])
                out.append(f"{op} 0x{self.register():02x}")
            elif c < 0.62:
                op = self.rnd.choice(["bcf", "bsf", "btfsc", "btfss"])
                f = self.rnd.choice([self.register(), 3])
                # STATUS: only C, DC and Z change, the page bits stay.
                bit = self.rnd.randrange(3 if f == 3 else 8)
                out.append(f"{op} 0x{f:02x}, {bit}")
            elif c < 0.75:
                op = self.rnd.choice(["movlw", "iorlw", "andlw", "xorlw"])
                out.append(f"{op} 0x{self.rnd.randrange(256):02x}")
            elif c < 0.80:
                out.append(f"tris {self.rnd.choice([5, 6, 7])}")
            elif c < 0.86 and calls:
                out.append(f"call {self.rnd.choice(calls)}")
            elif c < 0.90:
                to = self.label()
                out.append(f"goto {to}")
                out += [f"movf 0x{self.register():02x}, w"] * self.rnd.randrange(3)
                out.append(f"{to}:")
            elif c < 0.93:
                # A skip just before may only skip the NOP.
                to = self.label()
                out += ["nop", f"movlw {self.rnd.randrange(3)}", "addwf 0x02, f"]
                out += [f"goto {to}"] * 3
                out.append(f"{to}:")
            elif c < 0.95 and far_calls:
                out += ["nop", "bsf 0x03, 5", "call far", "bcf 0x03, 5"]
            else:
                out.append(self.rnd.choice(["clrw", "nop", "clrwdt"]
                                           + (["clrf 0x03"] if may_clear_status else [])))
        return out

    def subroutine(self, name, count, calls):
        # A far CALL from a subroutine that others call would be the third.
        return ([f"{name}:"] + self.body(count, calls, self.paged and bool(calls), True)
                + ["nop", f"retlw 0x{self.rnd.randrange(256):02x}"])


def main():
    seed, part = int(sys.argv[1]), sys.argv[2]
    row = next(row for row in parts.rows() if row["part"] == part)
    # the config word keeps the watchdog off and the MCLR pin an input
    processor, config = row["processor"], int(row["config"], 16)
    words = int(row["words"])
    has7 = row["pins7"] != "00" or row["first_ram"] == "07"
    # gpsim's 16C56 ignores PA0: no far CALL there
    # No OSCCAL where its bit 0 turns GP2 into a clock output, which reads
    # as nothing in particular.
    specials = [r for r in [1, 4, 5, 6, 7]
                if (r != 5 or row["fosc4"] == "no") and (r != 7 or has7)]
    program = Program(seed, words > 512 and row["gpsim_pages"] != "no",
                      7 if has7 else int(row["first_ram"], 16), specials)
    lines = [f"movlw 0x{program.rnd.randrange(256) | 0xC0:02x}", "option"]
    # CALL reaches the first 256 words: so does the whole program
    lines += program.body(120 if words > 256 else 50, ["sub1", "sub2", "leaf"],
                          program.paged, True)
    lines += ["nop", "clrf 0x03", "goto 0"]
    lines += program.subroutine("sub1", 8, ["leaf"])
    lines += program.subroutine("sub2", 8, ["leaf"])
    lines += program.subroutine("leaf", 6, [])
    if program.paged:
        # Page 1 keeps PA0 set: no CLRF STATUS there.
        lines += ["org 0x200", "far:"] + program.body(10, [], False, False)
        lines += ["nop", "retlw 0x5a"]
    print(f"; random program {seed} for {part}")
    print(f"        processor {processor}")
    print(f"        __config 0x{config:03X}")
    print("        org 0")
    for line in lines:
        print(line if line.endswith(":") else "        " + line)
    print("        end")


if __name__ == "__main__":
    main()
