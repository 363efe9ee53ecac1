# shellcheck shell=bash
# shellcheck disable=SC2034  # sets what the sourcing test uses
# What the lockstep tests of pins, the watchdog, wake-up, MCLR and T0CKI,
# and those of the compiled core (tests/fast), share; sourced with the
# converter as $1 and, where the test takes them, the ROM flavour as $2 and
# --early-fetch as $3 (the ROM read a cycle early, as block RAM does). Sets
# root, work (removed at the end), status, and fetch, the fetch option; the
# part table comes from hdl/lib/flow.sh: part_names, and part_facts ARRAY
# PART.
export MORVELIN=$1
flavour=${2:-viewlogic}
fetch=()
[ "${3:-}" != --early-fetch ] || fetch=(--early-fetch)
script=$(basename "$0")
# shellcheck source=../../hdl/lib/flow.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../hdl/lib/flow.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# the facts of the part under test, for part_facts facts PART
declare -A facts

# A part of each kind: the 10F20x, the 12C50x and 12F50x, the 16C5x and
# the 16F505, each with its own ports, pins and watchdog in gpsim.
kinds=(p10f200 p12f509 p16c54 p16f505)

# The parts gpsim has, one a line.
gpsim_parts() {
  local name
  declare -A of
  for name in $(part_names); do
    part_facts of "$name"
    [ "${of[gpsim]}" = - ] || echo "$name"
  done
}

# Starts a case of a test: its line in the test's output, which a failure
# below it belongs to.
case_header() {  # what the case checks
  echo "== $*"
}

# Says a failure of the case under way; the test then fails.
failed() {  # what went wrong
  echo "FAIL: $*" >&2
  status=1
}

# Runs gpasm with the arguments given; its messages show where it fails.
assemble() {  # gpasm's arguments...
  gpasm "$@" >"$work/gpasm.log" || { cat "$work/gpasm.log"; exit 1; }
}

# hdl/lockstep.sh with both engines, the test's fetch and flavour, and the
# arguments given: its failure names the run and fails the test.
lockstep() {  # options..., image, part, N
  "$root/hdl/lockstep.sh" --both "${fetch[@]}" "$@" "$flavour" || failed "lockstep.sh $*"
}

# hdl/trace.sh with both engines, the test's fetch and flavour.
trace() {  # options..., image, part, N
  "$root/hdl/trace.sh" --both "${fetch[@]}" "$@" "$flavour"
}
