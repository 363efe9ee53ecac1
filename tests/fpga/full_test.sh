#!/usr/bin/env bash
# A runnable program through all 2048 words (bench/full_program.py,
# straight-line random instructions) built with the program in block RAM
# and compared on the pins, from the bitstream too, with
# hdl/fpga/compare.sh: the block RAM must hold what PICROM answers at every
# address the program passes, in the order the core fetches it.
#
#   full_test.sh SEED CYCLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/../../bench/full_program.py" "$1" straight "$work/full.HEX"
bash "$here/../../hdl/fpga/compare.sh" --bram "$work/full.HEX" p16c57 "$2"
