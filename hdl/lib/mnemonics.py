"""The baseline instructions by their words, as the data sheets write
them: of(OP) is the instruction a 12-bit word holds ("(unused)" for a code
no instruction has), for the proofs' counterexamples (hdl/formal/cex.py)
and the trace's words (hdl/sim/words.py)."""

BYTE_OPS = ["", "", "subwf", "decf", "iorwf", "andwf", "xorwf", "addwf", "movf", "comf", "incf",
            "decfsz", "rrf", "rlf", "swapf", "incfsz"]
LITERAL = {0x8: "retlw", 0x9: "call", 0xC: "movlw", 0xD: "iorlw", 0xE: "andlw", 0xF: "xorlw"}
CONTROL = {0: "nop", 2: "option", 3: "sleep", 4: "clrwdt"}


def of(op):
    """The instruction the word op holds."""
    f, d = op & 0x1F, "f" if op & 0x20 else "w"
    if op < 0x020:
        return CONTROL.get(op, "tris 0x%x" % op if 5 <= op <= 7 else "(unused)")
    if op < 0x040:
        return "movwf 0x%02x" % f
    if op < 0x080:
        return "clrf 0x%02x" % f if op & 0x20 else "clrw" if op == 0x040 else "(unused)"
    if op < 0x400:
        return "%s 0x%02x,%s" % (BYTE_OPS[op >> 6], f, d)
    if op < 0x800:
        return "%s 0x%02x,%d" % (["bcf", "bsf", "btfsc", "btfss"][(op >> 8) & 3], f, (op >> 5) & 7)
    if op >> 9 == 5:
        return "goto 0x%03x" % (op & 0x1FF)
    return "%s 0x%02x" % (LITERAL[op >> 8], op & 0xFF)
