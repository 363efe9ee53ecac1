#!/usr/bin/env bash
# Usage: hdl/lockstep.sh [--early-fetch] IMAGE PART N [viewlogic|stdlogic]
#
# Runs the Intel HEX program IMAGE for N instructions on the bundled core
# (hdl/trace.sh, through morvelin's ROM in the flavour given, viewlogic by
# default) and in gpsim (hdl/gpsim-trace.sh), and compares the two traces
# line by line. At the first difference it prints both lines and the names
# of the columns that differ, and fails; a trace that ends early fails too.
# MORVELIN names the converter and --early-fetch sets the core's fetch, as
# for hdl/trace.sh.
set -euo pipefail
script=lockstep.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"

fetch=()
if [ "${1:-}" = --early-fetch ]; then
  fetch=(--early-fetch)
  shift
fi
[ $# -eq 3 ] || [ $# -eq 4 ] ||
  usage_error "usage: hdl/lockstep.sh [--early-fetch] IMAGE PART N [viewlogic|stdlogic]"
image=$1 part=$2 count=$3 flavour=${4:-viewlogic}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$hdl/trace.sh" "${fetch[@]}" "$image" "$part" "$count" "$flavour" >"$work/core.csv" ||
  fail "hdl/trace.sh failed"
"$hdl/gpsim-trace.sh" "$image" "$part" "$count" >"$work/gpsim.csv" ||
  fail "hdl/gpsim-trace.sh failed"
[ -s "$work/core.csv" ] || fail "hdl/trace.sh printed nothing"

awk -F, -v count="$count" -v what="$part, $flavour" '
  # The core trace, line for line against the gpsim trace (the first file).
  FNR == NR { gpsim[FNR] = $0; lines = FNR; next }
  FNR == 1 { split($0, names, ",") }
  {
    if (!(FNR in gpsim)) { differ("gpsim has no line " FNR); exit 1 }
    if ($0 == gpsim[FNR]) next
    split(gpsim[FNR], other, ",")
    columns = ""
    for (i = 1; i <= NF || i in other; i++)
      if ($i != other[i]) columns = columns " " (i in names ? names[i] : "column " i)
    if (FNR == 1) differ("the headers differ")
    else differ("instruction " $1 " (pc " $3 ", opcode " $4 ") differs in" columns)
    exit 1
  }
  function differ(message) {
    failed = 1
    print "lockstep.sh: " message > "/dev/stderr"
    print "  core:  " $0 > "/dev/stderr"
    print "  gpsim: " gpsim[FNR] > "/dev/stderr"
  }
  END {
    if (failed) exit 1
    if (FNR != lines) {
      print "lockstep.sh: the core trace has " FNR " lines, gpsim has " lines > "/dev/stderr"
      exit 1
    }
    print count " instructions match (" what ")"
  }
' "$work/gpsim.csv" "$work/core.csv"
