"""What the readers and writers of traces share: the trace's columns, its
fields by name as text or number, the bits of STATUS and the opcodes they
look for, and where the shared modules of hdl/lib are (the part table and
its pins: parts.py).

A trace is CSV: the header below, then one line per instruction. n and
cycle are decimal, pc and opcode three hex digits, every other column the
state after the instruction as two hex digits a register; ram holds every
general purpose register of the part, in address order.
"""
import pathlib
import sys

HDL = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(HDL / "lib"))

COLUMNS = ("n", "cycle", "pc", "opcode", "w", "tmr0", "status", "fsr", "r5", "r6", "r7",
           "option", "tris5", "tris6", "tris7", "ram")
HEADER = ",".join(COLUMNS)
DECIMAL = ("n", "cycle")

# STATUS's bits, as the data sheets name them.
GPWUF, TO, PD = 7, 4, 3
# The opcodes the readers look for.
SLEEP = 0x003
CLRWDT = 0x004
OPTION = 0x002


def bit(value, n):
    return value >> n & 1


def writes_w(op):
    """Whether an instruction writes W: the literal operations, RETLW,
    CLRW, and the byte operations with d = 0."""
    return op >= 0x800 or op == 0x040 or (0x080 <= op < 0x400 and not op & 0x20)


def writes(op, fsr):
    """The file register (0 to 31) an instruction writes, INDF through the
    FSR value given, or None: MOVWF, CLRF, BCF, BSF, and the byte operations
    with d = 1."""
    if 0x020 <= op < 0x040 or 0x060 <= op < 0x080 or 0x400 <= op < 0x600 or \
            (0x080 <= op < 0x400 and op & 0x20):
        f = op & 0x1F
        return fsr & 0x1F if f == 0 else f
    return None


class Line:
    """One line of a trace, its fields by column name: line.text is the
    line, line["pc"] a field's text, line.value("pc") its number."""

    def __init__(self, text, names):
        self.text = text
        self.fields = text.split(",")
        self.names = names

    def __getitem__(self, name):
        return self.fields[self.names.index(name)]

    def value(self, name):
        return int(self[name], 10 if name in DECIMAL else 16)


def read(path):
    """The lines of a trace file: the header's column names, and a Line for
    each line after it."""
    with open(path) as trace:
        texts = trace.read().splitlines()
    names = texts[0].split(",") if texts else []
    return names, [Line(text, names) for text in texts[1:]]
