#!/usr/bin/env bash
# Counts, from gpsim's traces of programs, which of the 33 instructions
# they execute and which flag outcomes and skips they reach
# (hdl/sim/coverage.py), and fails when together they miss one.
set -euo pipefail
script=coverage.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"

usage="usage: hdl/sim/coverage.sh IMAGE PART N [IMAGE PART N ...]"
help="Runs each IMAGE in gpsim as PART for N instructions (hdl/gpsim-trace.sh's
trace) and prints which of the 33 instructions it executed and which outcomes it
reached: C and DC set and clear by ADDWF and SUBWF, C by RLF and RRF, Z set and
clear by each instruction that sets Z from a result (CLRF and CLRW only ever set
it), and each skip taken and not taken. One column per program (the number of
times), then a mark for the programs together. Fails when the programs together
miss any of it.

options:
  -h, --help        this text"

[[ ${1:-} != -h && ${1:-} != --help ]] || show_help
if [ $# -eq 0 ] || [ $(($# % 3)) -ne 0 ]; then
  usage_error "$usage"
fi
# Every program's command line is checked before any runs.
runs=()
while [ $# -gt 0 ]; do
  [[ $1 != -* ]] || unknown_option "$1"
  declare -A part
  part_facts part "$2"
  gpsim_part part
  count_argument N "$3"
  runs+=("$(find_image "$1")" "${part[part]}" "$((10#$3))")
  shift 3
done
need gpsim srec_cat stdbuf python3
# shellcheck disable=SC2034  # image_facts fills it, by name
declare -A image_setup
for ((i = 0; i < ${#runs[@]}; i += 3)); do
  image_facts image_setup "${runs[i]}" "${runs[i + 1]}" "$default_fosc"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

traces=()
for ((i = 0; i < ${#runs[@]}; i += 3)); do
  name=$(basename "${runs[i]}")
  python3 "$hdl/sim/gpsim_trace.py" --image "${runs[i]}" --part "${runs[i + 1]}" \
    --count "${runs[i + 2]}" --fosc "$default_fosc" >"$work/$i.csv" ||
    fail "gpsim could not trace ${runs[i]}"
  traces+=("${name%.*}=$work/$i.csv")
done
python3 "$hdl/sim/coverage.py" "${traces[@]}"
