#!/usr/bin/env bash
# Usage: hdl/sim/coverage.sh IMAGE PART N [IMAGE PART N ...]
#
# Runs each program in gpsim (hdl/gpsim-trace.sh) for N instructions and
# prints which of the 33 instructions it executed and which outcomes it
# reached: C and DC set and clear by ADDWF and SUBWF, C by RLF and RRF, Z
# set and clear by each instruction that sets Z from a result (CLRF and
# CLRW only ever set it), and each skip taken and not taken. One column per
# program (the number of times), then a mark for the programs together.
# Fails when the programs together miss any of it.
set -euo pipefail
script=coverage.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"

usage="usage: hdl/sim/coverage.sh IMAGE PART N [IMAGE PART N ...]"
if [ $# -eq 0 ] || [ $(($# % 3)) -ne 0 ]; then
  usage_error "$usage"
fi
# Every program's command line is checked before any runs.
runs=()
while [ $# -gt 0 ]; do
  [[ $1 != -* ]] || unknown_option "$1"
  part_facts "$2"
  gpsim_part
  count_argument N "$3"
  find_image "$1"
  runs+=("$image" "$2" "$3")
  shift 3
done
need python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

traces=()
set -- "${runs[@]}"
while [ $# -gt 0 ]; do
  name=$(basename "$1")
  name=${name%.*}
  run_script "gpsim-trace.sh failed on $1" "$hdl/gpsim-trace.sh" "$1" "$2" "$3" \
    >"$work/${#traces[@]}.csv"
  traces+=("$name=$work/${#traces[@]}.csv")
  shift 3
done

python3 "$hdl/sim/coverage.py" "${traces[@]}"
