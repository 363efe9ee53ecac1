#!/usr/bin/env python3
"""Where gpsim 0.31 departs from the data sheets, the one table of them:
what gpsim does, what the core does instead, the check the comparison
(lockstep.py) makes of the core's line there, tried in the table's order at
a line where the two traces differ, and what it does then. After each,
gpsim is given the core's state and goes on from there (a new gpsim session:
gpsim_trace.Start); the last entries name what it cannot be given, and what
the comparison then checks instead.

Usage: departures.py markdown       prints the table as the text of the
                                    simulation guide (hdl/sim/README.md)
       departures.py check GUIDE    fails unless GUIDE holds that text
                                    between its markers
"""
import collections
import dataclasses
import pathlib
import sys
from typing import Callable

import tracefile
from tracefile import GPWUF, PD, SLEEP, TO, bit

BEGIN = "<!-- the departures: written by hdl/sim/departures.py -->\n"
END = "<!-- end of the departures -->\n"


# The core's line before the one compared: its opcode, pc, STATUS and cycle.
Before = collections.namedtuple("Before", "op pc status cycle")
# Power-on, as if a line at cycle -1 with TO = PD = 1.
POWER_ON = Before(op=None, pc=None, status=0x18, cycle=-1)


def before(line):
    """What a core's line says to the comparison of the next."""
    return Before(*(line.value(name) for name in ("opcode", "pc", "status", "cycle")))


@dataclasses.dataclass
class At:
    """The first line that differs, index i (0 for the first instruction),
    and what the core's lines before it say."""
    i: int
    core: tracefile.Line      # None where the core's trace has no line i
    gpsim: tracefile.Line     # None where gpsim's has none
    before: Before            # the core's line before
    woke: bool                # that line is a wake-up from a pin change
    timeout_at: int           # the cycle the core's watchdog times out in
    core_lines: list          # the core's trace
    osccal_moved: bool        # a write before gave OSCCAL another value
    unknown: object           # what gpsim was not given at its last start


# What a departure's check finds: the core's line `line` must be the reset
# vector's, in cycle `cycle`, with TO, PD (and GPWUF) as given, and gpsim is
# given the core's state after it; or gpsim can show nothing more of the
# program and is given the core's state after line `line`; or the line is
# as the data sheets say and the comparison goes on; or the lines just
# differ.
Reset = collections.namedtuple("Reset", "event line cycle to pd gpwuf", defaults=(False,))
Follows = collections.namedtuple("Follows", "event line")
GOES_ON = "goes on"
DIFFER = "differ"


@dataclasses.dataclass
class Departure:
    letter: str
    gpsim_does: str    # what gpsim does
    core_does: str     # what the core does, as the data sheets say, and the check
    check: Callable    # (Run, At) -> Reset, Follows, GOES_ON, DIFFER or None (not this one)


def same_but(at, *columns):
    """Whether the two lines agree in every column but those named."""
    if at.core is None or at.gpsim is None or len(at.core.fields) != len(at.gpsim.fields):
        return False
    return all(c == g for name, c, g in zip(at.core.names, at.core.fields, at.gpsim.fields)
               if name not in columns)


def same_but_tmr0(at):
    """Whether the two lines agree in every column but TMR0."""
    return same_but(at, "tmr0")


def mclr_low(run, at):
    """MCLR fell after the line before and rose again by this line; or it
    falls as the instruction after this line would start (gpsim's line
    then shows the reset already) and the core's next line is the one
    after the release."""
    if not run.mclr or at.core is None:
        return None
    start = at.core.value("cycle")
    fell, rise = None, -1
    for cycle, level in run.mclr:
        # an instruction that starts before a change and lasts up to it
        # shows the change on its line: two cycles at the most
        if fell is None and level == 0 and at.before.cycle < cycle <= start + 2:
            fell = cycle
        elif fell is not None and level == 1:
            rise = cycle
            break
    if rise < 0:
        return None
    line, last = (at.i, at.before) if fell <= start else (at.i + 1, before(at.core))
    if last.op == SLEEP:
        return Reset("gpsim runs while MCLR is low", line, rise, 1, 0)
    return Reset("gpsim runs while MCLR is low", line, rise, bit(last.status, TO),
                 bit(last.status, PD))


def pin_wakeup(run, at):
    if at.woke:
        return Follows("gpsim runs out of its trace's sight after the wake-up on pin change",
                       at.i - 1)
    gpsim = at.gpsim
    if at.core is not None and at.core.value("opcode") == SLEEP and gpsim is not None and \
            bit(gpsim.value("status"), GPWUF):
        # the wake-up comes in the cycle after SLEEP, and gpsim's line of
        # SLEEP shows its reset already
        return Reset("gpsim wakes on pin change in the cycle after SLEEP, its SLEEP line "
                     "after the reset, and then runs out of its trace's sight", at.i + 1,
                     at.core.value("cycle") + 1, 1, 0, gpwuf=True)
    if at.before.op != SLEEP or gpsim is None or gpsim.value("pc") != run.vector or \
            not bit(gpsim.value("status"), GPWUF):
        return None
    if not same_but_tmr0(at):
        return DIFFER
    return Reset("gpsim wakes on pin change and then runs out of its trace's sight",
                 at.i, gpsim.value("cycle"), 1, 0, gpwuf=True)


def timeout_in_sleep(run, at):
    gpsim, core = at.gpsim, at.core
    if at.before.op == SLEEP and run.gpsim_wdt == "resume" and gpsim is not None and \
            gpsim.value("pc") == at.before.pc + 1 and gpsim.value("cycle") >= at.timeout_at - 1:
        # where gpsim's clock is not the part's (o), the data sheets' period
        wakes = at.timeout_at if at.osccal_moved or run.own_clock else gpsim.value("cycle")
        return Reset("gpsim wakes from the watchdog after the SLEEP", at.i, wakes, 0, 0)
    if run.gpsim_wdt == "resume" and gpsim is not None and core is not None and \
            core.value("opcode") == SLEEP and not bit(gpsim.value("status"), TO) and \
            not bit(gpsim.value("status"), PD) and same_but(at, "status", "tmr0"):
        # gpsim's SLEEP line shows the wake-up already: the core's must be
        # SLEEP's, and its next the reset that the period after it gives
        if (bit(core.value("status"), TO), bit(core.value("status"), PD)) != (1, 0):
            return DIFFER
        wakes = core.value("cycle") + run.period(core.value("option")) + 1
        return Reset("gpsim's SLEEP wakes from the watchdog at once, the part after its period",
                     at.i + 1, wakes, 0, 0)
    return None


def tmr0_at_wakeup(run, at):
    if at.before.op == SLEEP and same_but_tmr0(at):
        return Reset("gpsim's TMR0 after the wake-up differs", at.i, at.gpsim.value("cycle"), 0, 0)
    return None


def gpwuf(run, at):
    """The lines the same but for GPWUF (and TMR0 one count ahead on a
    SLEEP line, as (s) says): the core's SLEEP line keeps it where gpsim's
    SLEEP cleared it, or the core's line of a watchdog reset clears it
    where gpsim's kept it."""
    core, gpsim = at.core, at.gpsim
    if core is None or gpsim is None or \
            bit(core.value("status"), GPWUF) == bit(gpsim.value("status"), GPWUF) or \
            core.value("status") & 0x7F != gpsim.value("status") & 0x7F:
        return None
    sleeping = core.value("opcode") == SLEEP
    tmr0 = (core.value("tmr0") - gpsim.value("tmr0")) & 0xFF
    if not same_but(at, "status", "tmr0") or tmr0 not in ((0, 1) if sleeping else (0,)):
        return None
    if sleeping and bit(core.value("status"), GPWUF):
        return GOES_ON
    if not sleeping and not bit(core.value("status"), GPWUF) and not bit(core.value("status"), TO):
        return Follows("gpsim keeps GPWUF at a watchdog reset", at.i)
    return None


def sleep_cycle(run, at):
    """SLEEP's line, one count of TMR0 ahead of gpsim's and the same but
    for that."""
    if at.core is None or at.core.value("opcode") != SLEEP or not same_but_tmr0(at):
        return None
    return GOES_ON if at.core.value("tmr0") == (at.gpsim.value("tmr0") + 1) & 0xFF else None


def no_watchdog(run, at):
    core = at.core
    if not run.watchdog or run.gpsim_wdt != "none" or core is None or \
            not core.value("cycle") <= at.timeout_at <= core.value("cycle") + 2:
        return None
    if at.before.op == SLEEP:
        return Reset("gpsim has no watchdog to end the sleep", at.i, at.timeout_at, 0, 0)
    if not bit(core.value("status"), TO) and len(at.core_lines) > at.i + 1:
        return Reset("gpsim has no watchdog to reset the part", at.i + 1, at.timeout_at, 0,
                     bit(core.value("status"), PD))
    if not bit(core.value("status"), TO):
        # the last line compared: the reset it ends in comes after it
        return Follows("gpsim has no watchdog to reset the part", at.i)
    return None


def timeout(run, at, event):
    """The core's watchdog times out when the data sheets' period says:
    where the core's line is the first in or after that cycle, it must be
    the reset vector's in that cycle, with TO = 0 and PD = 0 in sleep, else
    as it was; where gpsim's watchdog times out first (its line shows TO =
    0, the core's not), gpsim is given the core's state after the line
    before and the comparison goes on."""
    core, gpsim = at.core, at.gpsim
    if core is not None and core.value("cycle") >= at.timeout_at:
        return Reset(event, at.i, at.timeout_at, 0, pd_after_timeout(at, at.i))
    # the line of the instruction the timeout ends, which shows the reset's
    # state already, and the core's next line the reset vector's
    if core is not None and core.value("cycle") + 2 >= at.timeout_at:
        if len(at.core_lines) > at.i + 1:
            return Reset(event, at.i + 1, at.timeout_at, 0, pd_after_timeout(at, at.i + 1))
        if not bit(core.value("status"), TO):
            return Follows(event, at.i)   # the last line compared
    # a reset of the core's own, here or next, which must come at that cycle
    for j in (at.i, at.i + 1):
        if j < len(at.core_lines) and at.core_lines[j].value("pc") == run.vector and \
                not bit(at.core_lines[j].value("status"), TO):
            return Reset(event, j, at.timeout_at, 0, pd_after_timeout(at, j))
    if core is not None and gpsim is not None and not bit(gpsim.value("status"), TO) and \
            bit(core.value("status"), TO) and at.before.op != SLEEP and at.i > 0:
        return Follows(event, at.i - 1)
    return None


def pd_after_timeout(at, j):
    """PD as a timeout leaves it at the core's line j: 0 in sleep, else as
    the line before left it."""
    before_line = at.core_lines[j - 1] if j else None
    if before_line is None:
        return 1
    if before_line.value("opcode") == SLEEP:
        return 0
    return bit(before_line.value("status"), PD)


def oscillator(run, at):
    """Where gpsim's clock is not the part's (after OSCCAL took another
    value, and on a part gpsim runs at a clock of its own)."""
    if not (run.watchdog and run.gpsim_wdt != "none" and (at.osccal_moved or run.own_clock)):
        return None
    return timeout(run, at, "gpsim's clock is not the part's")


def watchdog_given(run, at):
    """gpsim's watchdog started again when it was given the core's state."""
    if not (run.watchdog and run.gpsim_wdt != "none" and at.unknown.watchdog):
        return None
    return timeout(run, at, "gpsim's watchdog started again with the state it was given")


def stack_given(run, at):
    """A RETLW that returned to a level of the stack gpsim was not given:
    the core's line must be at the address its CALL pushed."""
    if at.core is None or not (at.before.op is not None and 0x800 <= at.before.op < 0x900 and
                               at.unknown.returned):
        return None
    if at.core.value("pc") != at.unknown.returned_to:
        return DIFFER
    return Follows("gpsim returns to a level of its stack that it was not given", at.i - 1)


def unused_code(run, at):
    """A code gpsim runs as an instruction that no instruction has: the
    core's line holds what its line before does, as after a NOP."""
    op = None if at.core is None else at.core.value("opcode")
    if at.i == 0 or op is None or not (op == 0x001 or 0x008 <= op <= 0x01F or 0x041 <= op <= 0x05F):
        return None
    kept = [name for name in at.core.names if name not in ("n", "cycle", "pc", "opcode", "tmr0")]
    if any(at.core[name] != at.core_lines[at.i - 1][name] for name in kept):
        return DIFFER
    return Follows(f"gpsim runs the code {at.core['opcode']} as an instruction, the core as a NOP",
                   at.i)


# In the order the checks are tried at the first line that differs.
DEPARTURES = [
    Departure(
        "e", "MCLR: gpsim restarts at the reset vector in the cycle MCLR falls and runs on "
             "while it is low (in sleep it shows one line at the reset vector then; the line "
             "of the instruction before the fall already shows the reset's OPTION and TRIS), "
             "and restarts again as it rises; it has no MCLR pin on the 16C5x.",
        "The data sheets hold the part in reset while MCLR is low: the core's line after the "
        "release must be the reset vector's, in the cycle MCLR rose, with TO and PD as they "
        "were (1 and 0 after a SLEEP).", mclr_low),
    Departure(
        "b", "A wake-up on a pin change: gpsim resets to the reset vector in the cycle of the "
             "change with STATUS 1001 0uuu, as the core does, and then runs what its trace "
             "does not show (a cycle goes missing before the next line; with the change in "
             "the cycle right after SLEEP, its SLEEP line shows the reset already).",
        "The core's line at the reset vector must start in the cycle of the change with "
        "GPWUF = 1, TO = 1, PD = 0, its TMR0 as (t) says; gpsim is then given the core's state "
        "after it.",
        pin_wakeup),
    Departure(
        "a", "A watchdog timeout in sleep on the 12C50x, 12F50x and 16F505: gpsim goes on "
             "after the SLEEP, with STATUS 00, instead of resetting; and a SLEEP soon after a "
             "watchdog reset while running wakes from the watchdog at once (gpsim's SLEEP line "
             "shows the wake-up already, TMR0 tens of counts on).",
        "A reset: the core's line must start at the reset vector in the cycle gpsim woke in "
        "(where gpsim's clock is not the part's, (o), the data sheets' period gives the cycle), "
        "with TO = PD = 0; where gpsim's SLEEP woke at once, the core's SLEEP line must show "
        "TO = 1, PD = 0 and its next line the reset the watchdog's period after the SLEEP gives.",
        timeout_in_sleep),
    Departure(
        "t", "TMR0 in sleep: gpsim counts on during sleep (12C50x, 12F50x, 16F505; T0CKI "
             "edges too), and its 10F20x clears TMR0 at a wake-up.",
        "The data sheets keep TMR0 as it was: where gpsim's line after the wake-up differs "
        "from the core's in TMR0 alone, the core's line must be the reset vector's, in "
        "gpsim's cycle, with TO = PD = 0.", tmr0_at_wakeup),
    Departure(
        "f", "GPWUF (RBWUF): SLEEP clears it in gpsim, a watchdog reset keeps it; the data "
             "sheets clear it at every reset but a wake-up on pin change, and only there.",
        "Where the core's line differs from gpsim's in GPWUF alone (and TMR0 as (s) says), the "
        "core's SLEEP line keeping it, or the core's line of a watchdog reset (TO = 0) clearing "
        "it: at SLEEP the comparison goes on (the wake-up sets or clears GPWUF in both), at the "
        "reset gpsim is given the core's state after it.", gpwuf),
    Departure(
        "s", "SLEEP's own cycle: gpsim's 16C5x do not count it in TMR0 on the instruction "
             "clock (its other parts count it, as the core does on every part).",
        "Where the core's SLEEP line differs from gpsim's in TMR0 alone, one count ahead, "
        "the comparison goes on.", sleep_cycle),
    Departure(
        "c", "No watchdog on the 16C5x: gpsim ignores WDTE, and SLEEP never wakes.",
        "The core's reset must come at c + P + 1 after the instruction at c that last "
        "started the watchdog again, with TO = 0 (and PD = 0 in sleep).", no_watchdog),
    Departure(
        "u", "Codes no instruction has: gpsim runs some as an instruction (0x00D to 0x00F as "
             "TRIS, 0x010 to 0x01F as MOVWF, 0x041 to 0x05F as CLRW).",
        "The core runs every such code as a NOP: its line must hold what the line before "
        "does (but TMR0); gpsim is then given the core's state after it.", unused_code),
    Departure(
        "o", "gpsim's clock is not the part's: its 10F200 runs at 7,984,375 Hz whatever its "
             "frequency command says, and a write to OSCCAL that changes its value changes "
             "its clock, and with it the watchdog's period in instruction cycles (a 12F509 "
             "program that copies W to OSCCAL from an image without the calibration word "
             "writes 0 and times out at cycle 16,035 instead of 18,004).",
        "The core's period is 18 ms at the part's Fosc, whatever OSCCAL holds: its line at "
        "the reset vector must start when that period says, with TO = 0; where gpsim's "
        "watchdog times out first, gpsim is given the core's state after the line before "
        "and the comparison goes on.", oscillator),
    Departure(
        "w", "gpsim's watchdog starts again when gpsim is given the core's state (its count "
             "cannot be given), until the program starts it again with CLRWDT, SLEEP or an "
             "OPTION write that changes its ratio.",
        "Until then a timeout is checked as in (o): the core's line at the reset vector must "
        "start when the data sheets' period says, with TO = 0.", watchdog_given),
    Departure(
        "k", "gpsim's stack cannot be given: a new session's levels hold 0 until the program's "
             "CALLs fill them.",
        "A RETLW that returns to a level gpsim was not given must take the core to the address "
        "its CALL pushed, as the core's lines show it; gpsim is then given the core's state "
        "after the RETLW.", stack_given),
    Departure(
        "p", "The prescaler's count cannot be given: where the prescaler is on TMR0 when gpsim "
             "is given the core's state, its count starts again there.",
        "TMR0 is not compared until the program writes TMR0 or an OPTION write changes how it "
        "counts, which start the count again in both.", None),
    Departure(
        "g", "TMR0 given on gpsim's command line holds one cycle longer than a program's write "
             "(measured): gpsim is given it two counts ahead where it counts the instruction "
             "clock without the prescaler.",
        "TMR0 is not compared in the lines that start in the first three cycles after gpsim "
        "is given the core's state.", None),
    Departure(
        "r", "In its run mode gpsim works TMR0 out only as it is read: where TMR0 stops "
             "counting (an OPTION write, a reset) it loses the counts since it was last read, "
             "and counts on from there.",
        "Not a departure of the line by line trace, which reads TMR0 before every "
        "instruction: the comparison at checkpoints reads it at the start of each "
        "instruction where it may stop.", None),
]


def markdown():
    """The table as the guide's text: one item a departure."""
    out = BEGIN + ("Where a departure's check holds, gpsim is given the core's state after the "
                   "line checked (a new session of gpsim from there) and the comparison goes on, "
                   "to N; the last line names each departure with its cycle.\n\n")
    for departure in DEPARTURES:
        out += f"- ({departure.letter}) {departure.gpsim_does} {departure.core_does}\n"
    return out + END


def check(path):
    text = pathlib.Path(path).read_text()
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < 0 or text[start:end + len(END)] != markdown():
        sys.exit(f"{path} does not tell the departures as hdl/sim/departures.py has them: "
                 f"put the output of 'python3 {__file__} markdown' between its markers")
    print(f"{pathlib.Path(path).name} tells the {len(DEPARTURES)} departures of departures.py")


if __name__ == "__main__":
    if sys.argv[1:2] == ["markdown"] and len(sys.argv) == 2:
        print(markdown(), end="")
    elif sys.argv[1:2] == ["check"] and len(sys.argv) == 3:
        check(sys.argv[2])
    else:
        sys.exit(__doc__)
