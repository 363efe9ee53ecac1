#!/usr/bin/env bash
# The cost of a full ROM in an iCE40: converts a dense image, all 2048 words
# given (pseudo-random, from make_hex.py), and runs hdl/synth-rom.sh on it,
# which synthesizes it with GHDL and yosys, checks the netlist at every
# address, and reports the SB_LUT4 count and the time of each step.
# Takes about a minute and a half.
#
#   bash bench/synth-rom.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-bench

cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DMORVELIN_TESTS=OFF >/dev/null
cmake --build "$work/build" >/dev/null
cd "$work"
# 256 records of 16 bytes: words 0 to 2047, each given once.
[ -f dense.HEX ] || python3 "$root/bench/make_hex.py" 256 dense.HEX

MORVELIN=$work/build/morvelin bash "$root/hdl/synth-rom.sh" dense.HEX
