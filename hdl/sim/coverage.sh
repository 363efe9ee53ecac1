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

if [ $# -eq 0 ] || [ $(($# % 3)) -ne 0 ]; then
  usage_error "usage: hdl/sim/coverage.sh IMAGE PART N [IMAGE PART N ...]"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

traces=()
while [ $# -gt 0 ]; do
  name=$(basename "$1")
  name=${name%.*}
  "$hdl/gpsim-trace.sh" "$1" "$2" "$3" >"$work/${#traces[@]}.csv" ||
    fail "gpsim-trace.sh failed on $1"
  traces+=("$name=$work/${#traces[@]}.csv")
  shift 3
done

awk -v traces="${traces[*]}" -f "$hdl/sim/coverage.awk"
