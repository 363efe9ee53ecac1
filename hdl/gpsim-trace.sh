#!/usr/bin/env bash
# Usage: hdl/gpsim-trace.sh [--stimulus FILE] [--fosc HZ] IMAGE PART N
#
# Runs the Intel HEX program IMAGE in gpsim (no GUI) for N instructions from
# reset and prints one CSV line per instruction on standard output, after
# the header
#   n,cycle,pc,opcode,w,tmr0,status,fsr,r5,r6,r7,option,tris5,tris6,tris7,ram
# n and cycle in decimal (cycle: the one the instruction started in, the
# first at 0), pc and opcode as 3 hex digits, every other column the state
# after the instruction as 2 hex digits; ram is every general-purpose
# register of the part in address order, banks included. hdl/trace.sh
# prints the same columns from the bundled core.
#
# PART: a part of hdl/lib/parts.tsv that gpsim has (its gpsim column names
# gpsim's processor). Every port pin is pulled down,
# so an input pin reads 0; but where the config word enables MCLR, gpsim
# holds that pin (GP3, RB3) high, and it reads 1. An input pin whose weak
# pull-up is on (OPTION bit 6 clear) keeps the level it had: pull-up and
# pull-down hold each other. FILE drives pins by cycle (hdl/sim/stimulus.py
# reads it, as for hdl/trace.sh); gpsim has no MCLR pin on the 16C5x.
# --fosc sets gpsim's clock (its frequency command; default 4000000 Hz),
# and with it the watchdog's period in instruction cycles; gpsim runs its
# 10F200 at 7,984,375 Hz whatever the command says (the part table's
# gpsim_clock; hdl/lockstep.sh knows).
#
# The 10F20x registers that the part does not have read 0 (gpsim stops at
# an access; its dump shows "--"). gpsim starts the 10F202's OSCCAL at
# 0x70, not at the data sheet's 0xFE: the table's gpsim_osccal column says
# where, and the script then writes the data sheet's value after reset.
#
# The trace goes on across SLEEP and resets: cycles spent asleep or in
# reset print no line, and the next line's cycle shows the time that
# passed. It ends early, with a note on standard error, when the part
# sleeps with nothing left to wake it or MCLR stays low; gpsim executes
# nothing at a third nested CALL, and the trace then ends with an error.
#
# morvelin's ROM answers 0 (NOP) where the image gives no word, gpsim reads
# 0x3FFF there; so that both run the same program, gpsim gets a copy of the
# image whose empty program words are filled with 0x000 (config and ID words
# are kept as they are) and, where the image has none, the config word
# 0xFFF that hdl/lib/image.py decides for a blank part (gpsim 0.31 would
# otherwise leave GP3/RB3 an input). gpsim is stopped when the trace ends, and after
# 20 s and a second per 1,000 instructions in any case.
set -euo pipefail
script=gpsim-trace.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"
# shellcheck source=lib/parts.sh
source "$hdl/lib/parts.sh"

usage="usage: hdl/gpsim-trace.sh [--stimulus FILE] [--fosc HZ] IMAGE PART N"
stimulus=''
while [ $# -gt 0 ]; do
  case $1 in
    --stimulus) stimulus_option "$@"; shift "$shifted" ;;
    --fosc) fosc_option "$@"; shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
part_facts "$2"
gpsim_part
count_argument N "$3"
find_image "$1"
need gpsim srec_cat stdbuf python3

# hdl/sim/gpsim_trace.py writes gpsim's script, runs it and reads its
# output.
exec python3 "$hdl/sim/gpsim_trace.py" "$image" "$2" "$3" "$fosc" ${stimulus:+"$stimulus"}
