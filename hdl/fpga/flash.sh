#!/usr/bin/env bash
# Writes a build's bitstream to the board with iceprog (hdl/fpga/README.md
# says how, board by board).
set -euo pipefail
script=flash.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"

usage="usage: hdl/fpga/flash.sh [--sram] OUTDIR"
help="Writes OUTDIR/system.bin, the bitstream build.sh made, to the board attached
by USB with iceprog: into the board's flash, from which the FPGA loads it at
every power-up, and iceprog reads it back to check it. The build's device names
the board: hx1k the iCEstick, hx8k the iCE40-HX8K breakout board, up5k the
iCEBreaker. Where iceprog fails (no board attached, another board, a
bitstream that reads back wrong) it ends with status 1 after what iceprog said.

options:
  --sram            write it into the FPGA itself (until power-off) instead:
                    the HX8K breakout board takes it so with its jumpers set
                    for it, the iCEBreaker once its solder jumpers are; an
                    iCEstick as sold cannot
  -h, --help        this text"

sram=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) show_help ;;
    --sram) sram=(--sram); shift ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage_error "$usage"
declare -A built board
read_build built "$1"
[ -f "$1/system.bin" ] || fail "no bitstream in '$1' (system.bin is missing)"
need iceprog python3
said=$(python3 "$hdl/fpga/board.py" flash --device "${built[device]}" "${sram[@]}" \
  --script "$script") || exit 1
fill_array board "$said"
if [ ${#sram[@]} -gt 0 ]; then
  echo "$script: into the FPGA's SRAM on ${board[board]}, which takes it ${board[sram]}"
  where="the FPGA's SRAM"
  iceprog=(iceprog -S)
else
  echo "$script: into the flash on ${board[board]}"
  where="the flash"
  iceprog=(iceprog)
fi
status=0
"${iceprog[@]}" "$1/system.bin" || status=$?
[ "$status" = 0 ] || fail "iceprog ended with status $status: is the board attached by USB, and its FTDI free?"
echo "$script: $1/system.bin (${built[part]}, ${built[device]}) is in $where"
