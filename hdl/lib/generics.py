"""The one place that turns a part and what an image sets up for it into the
generics of the core (pic12_core.vhd), of the testbenches around it, and the
parameters of the proofs' checker (hdl/formal/core_check.v). Every flow takes
them from here: the trace (GHDL and compiled), the FPGA build and its
comparison, and the proofs.
"""
import parts


def core(columns, found):
    """pic12_core's generics for the part's columns of the part table and
    the image's facts (image.facts): the part, the config word, and the
    watchdog's period at the run's Fosc."""
    return {"PART": columns["part"], "CONFIG": found.config, "WDT_CYCLES": found.wdt_cycles,
            "WDT_MILLI": found.wdt_milli}


def testbench(columns, found):
    """What the trace testbenches add (trace_tb.vhd, fast_top.vhd): the pins
    of port 6 the world outside holds high (the MCLR port pin, or the part
    would stay in reset), and whether the watchdog runs, which ends every
    sleep."""
    high = 0
    if found.mclr_port_pin:
        port, bit = parts.pins(columns)[found.mclr_port_pin]
        high = 1 << bit if port == 6 else 0
    return {"PORT6_HIGH": high, "WATCHDOG": "true" if found.watchdog else "false"}


def proof_core(columns, watchdog, wdt_cycles):
    """pic12_core's generics for a proof: the part table's config word (the
    watchdog off, GP3/RB3 an input), with WDTE set where the proof is of the
    watchdog, whose period is then wdt_cycles, short enough for its
    timeouts to come within the proof's bound."""
    config = int(columns["config"], 16) | (int(columns["wdte"], 16) if watchdog else 0)
    return {"PART": columns["part"], "CONFIG": config, "WDT_CYCLES": wdt_cycles}


def checker(columns):
    """core_check.v's parameters: the part's facts, as the checker's model
    of the instruction set and the register file needs them."""
    def mask(column):
        return 0 if columns[column] == "-" else int(columns[column], 16)

    t0cki = 0
    if columns["t0cki"] != "-":
        port, bit = map(int, columns["t0cki"].split("."))
        t0cki = 1 << (8 * (7 - port) + bit)     # port 5 in the highest bits
    return {"WORDS": int(columns["words"]), "PINS5": mask("pins5"), "PINS6": mask("pins6"),
            "PINS7": mask("pins7"), "INPUTS6": mask("inputs6"), "PULLUPS6": mask("pullups6"),
            "WAKE_PINS": mask("pullups6"), "T0CKI": t0cki,
            "ONE_TRIS": int(columns["one_tris"] == "yes"), "FOSC4": int(columns["fosc4"] == "yes"),
            "BANKS": int(columns["banks"]), "FIRST_RAM": mask("first_ram")}


def text(values):
    """Generics as NAME=VALUE words, for the shell."""
    return " ".join(f"{name}={value}" for name, value in values.items())

