#!/usr/bin/env bash
# Usage: hdl/lockstep.sh [--fast [--checkpoint K]|--both] [--stimulus FILE]
#                        [--early-fetch] [--fosc HZ] IMAGE PART N [viewlogic|stdlogic]
#
# Runs the Intel HEX program IMAGE for N instructions on the bundled core
# (hdl/trace.sh, through morvelin's ROM in the flavour given, viewlogic by
# default) and in gpsim (hdl/gpsim-trace.sh), and compares the two traces
# line by line (hdl/sim/lockstep.py). At the first difference it prints
# both lines and the names of the columns that differ, and fails; a trace
# that ends early fails too; where gpsim departs from the data sheets, the
# core's line after the event is checked against them instead, and the
# comparison ends there. The command line is checked before anything runs:
# PART must be one that gpsim has.
# MORVELIN names the converter, as for hdl/trace.sh. FILE drives the pins
# of both, --fosc sets the oscillator of both, and --early-fetch sets the
# core's fetch, as for hdl/trace.sh; --fast runs the compiled core instead
# of GHDL, and --both runs both, whose traces must be the same
# (hdl/trace.sh --fast, --both). With --checkpoint K, N counts cycles, and
# the compiled core and gpsim in its run mode are compared at the first
# instruction boundary at or after every Kth cycle; at the first
# checkpoint that differs, the stretch from the one before is compared
# line by line (hdl/sim/checkpoint.py).
set -euo pipefail
script=lockstep.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"
# shellcheck source=lib/parts.sh
source "$hdl/lib/parts.sh"

usage="usage: hdl/lockstep.sh [--fast [--checkpoint K]|--both] [--stimulus FILE] [--early-fetch] [--fosc HZ] IMAGE PART N [viewlogic|stdlogic]"
stimulus='' fetch=() engine=() every=''
while [ $# -gt 0 ]; do
  case $1 in
    --fast | --both)
      [ ${#engine[@]} -eq 0 ] || usage_error "$usage"
      engine=("$1")
      shift ;;
    --checkpoint)
      [ $# -ge 2 ] || usage_error "$usage"
      count_argument K "$2"
      every=$2
      shift 2 ;;
    --stimulus) stimulus_option "$@"; shift "$shifted" ;;
    --early-fetch)
      fetch=(--early-fetch)
      shift ;;
    --fosc) fosc_option "$@"; shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
if [ $# -ne 3 ] && [ $# -ne 4 ]; then
  usage_error "$usage"
fi
part=$2 flavour=${4:-viewlogic}
part_facts "$part"
gpsim_part
count=$3
count_argument N "$count"
if [ -n "$every" ] && [ "${engine[*]}" != --fast ]; then
  usage_error "--checkpoint needs --fast"
fi
flavour_option "$flavour"
find_image "$1"
need python3
given=(--fosc "$fosc")
[ -z "$stimulus" ] || given+=(--stimulus "$stimulus")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "$every" ]; then
  HDL_CONFIG_SAID=1 run_script "hdl/trace.sh failed" "$hdl/trace.sh" --fast --checkpoint "$every" \
    "${given[@]}" "${fetch[@]}" "$image" "$part" "$count" "$flavour" >"$work/records.csv"
  python3 "$hdl/sim/checkpoint.py" "$work/records.csv" "$image" "$part" "$flavour" "$every" \
    "$count" "$([ ${#fetch[@]} -eq 0 ] && echo 0 || echo 1)" "$fosc" ${stimulus:+"$stimulus"}
  exit
fi
# Where the image has no config word, lockstep.py says so, once.
HDL_CONFIG_SAID=1 run_script "hdl/trace.sh failed" "$hdl/trace.sh" "${engine[@]}" "${given[@]}" "${fetch[@]}" \
  "$image" "$part" "$count" "$flavour" >"$work/core.csv"
HDL_CONFIG_SAID=1 run_script "hdl/gpsim-trace.sh failed" "$hdl/gpsim-trace.sh" "${given[@]}" \
  "$image" "$part" "$count" >"$work/gpsim.csv"
[ -s "$work/core.csv" ] || fail "hdl/trace.sh printed nothing"
python3 "$hdl/sim/lockstep.py" "$work/gpsim.csv" "$work/core.csv" "$image" "$part" "$flavour" \
  "$fosc" ${stimulus:+"$stimulus"}
