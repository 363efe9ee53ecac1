# shellcheck shell=bash
# shellcheck disable=SC2034  # sets what the sourcing test uses
# What the lockstep tests of pins, the watchdog, wake-up, MCLR and T0CKI,
# and those of the compiled core (tests/fast), share; sourced with the
# converter as $1 and, where the test takes one,
# the ROM flavour as $2. Sets root, work (removed at the end), status, and
# fetch: the stdlogic runs read the ROM a cycle early, as block RAM does.
# The part table comes from hdl/lib/parts.sh: part_names, and part_facts,
# which sets facts[COLUMN].
export MORVELIN=$1
flavour=${2:-viewlogic}
fetch=()
[ "$flavour" = viewlogic ] || fetch=(--early-fetch)
script=$(basename "$0")
# shellcheck source=../../hdl/lib/flow.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../hdl/lib/flow.sh"
# shellcheck source=../../hdl/lib/parts.sh
source "$hdl/lib/parts.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Runs gpasm with the arguments given; its messages show where it fails.
assemble() {  # gpasm's arguments...
  gpasm "$@" >"$work/gpasm.log" || { cat "$work/gpasm.log"; exit 1; }
}
