#!/usr/bin/env bash
# Usage: hdl/lockstep.sh [--fast|--both] [--stimulus FILE] [--early-fetch]
#                        IMAGE PART N [viewlogic|stdlogic]
#
# Runs the Intel HEX program IMAGE for N instructions on the bundled core
# (hdl/trace.sh, through morvelin's ROM in the flavour given, viewlogic by
# default) and in gpsim (hdl/gpsim-trace.sh), and compares the two traces
# line by line. At the first difference it prints both lines and the names
# of the columns that differ, and fails; a trace that ends early fails too.
# MORVELIN names the converter, as for hdl/trace.sh. FILE drives the pins
# of both, and --early-fetch sets the core's fetch, as for hdl/trace.sh;
# --fast runs the compiled core instead of GHDL, and --both runs both,
# whose traces must be the same (hdl/trace.sh --fast, --both).
set -euo pipefail
script=lockstep.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"
# shellcheck source=lib/parts.sh
source "$hdl/lib/parts.sh"

usage="usage: hdl/lockstep.sh [--fast|--both] [--stimulus FILE] [--early-fetch] IMAGE PART N [viewlogic|stdlogic]"
stimulus='' fetch=() engine=()
while [ $# -gt 0 ]; do
  case $1 in
    --fast | --both)
      [ ${#engine[@]} -eq 0 ] || usage_error "$usage"
      engine=("$1")
      shift ;;
    --stimulus)
      stimulus_option "$@"
      shift "$shifted" ;;
    --early-fetch)
      fetch=(--early-fetch)
      shift ;;
    *) break ;;
  esac
done
if [ $# -ne 3 ] && [ $# -ne 4 ]; then
  usage_error "$usage"
fi
given=()
[ -z "$stimulus" ] || given=(--stimulus "$stimulus")
image=$1 part=$2 count=$3 flavour=${4:-viewlogic}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$hdl/trace.sh" "${engine[@]}" "${given[@]}" "${fetch[@]}" "$image" "$part" "$count" "$flavour" >"$work/core.csv" ||
  fail "hdl/trace.sh failed"
"$hdl/gpsim-trace.sh" "${given[@]}" "$image" "$part" "$count" >"$work/gpsim.csv" ||
  fail "hdl/gpsim-trace.sh failed"
[ -s "$work/core.csv" ] || fail "hdl/trace.sh printed nothing"

# What the comparison needs to know of the part where gpsim departs from
# the data sheets (hdl/sim/lockstep.awk).
part_facts "$part"
config=$(rom_words "$image" 4096 | tail -n 1)
watchdog=$(( (16#$config & 16#${facts[wdte]}) != 0 ))
gpsim_wdt=1 sleep_goes_on=0
case ${facts[gpsim]} in
  p16c5*) gpsim_wdt=0 ;;
  p12c50* | p12f50* | p16f505) sleep_goes_on=1 ;;
esac
# The changes of the MCLR pin, GP3/RB3 where the config word makes it so,
# as cycle:level.
mclr=''
if [ -n "$stimulus" ] && [ "${facts[mclre]}" != - ] && (( 16#$config & 16#${facts[mclre]} )); then
  stimulus_read tb "$work/changes" "$config"
  mclr=$(awk '$2 == 6 && $3 == 3 { printf "%s:%s ", $1, $4 }' "$work/changes")
fi
awk -F, -v count="$count" -v what="$part, $flavour" -v vector=$((facts[words] - 1)) \
  -v wdt="${facts[wdt]}" -v watchdog="$watchdog" -v gpsim_wdt="$gpsim_wdt" \
  -v sleep_goes_on="$sleep_goes_on" -v mclr="$mclr" \
  -f "$hdl/sim/lockstep.awk" "$work/gpsim.csv" "$work/core.csv"
