#!/usr/bin/env bash
# hdl/synth-rom.sh, given a converter that flips one bit of the word at
# address 5, must fail, and both its simulation and its proof must name
# that address.
#
#   flipped_test.sh MORVELIN IMAGE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

if REAL_MORVELIN=$1 FLIP_WORD=5 MORVELIN=$here/../flip_bit.sh \
    bash "$here/../../hdl/synth-rom.sh" "$2" >"$log" 2>&1; then
  cat "$log"
  echo "synth-rom.sh passed a ROM with a flipped bit" >&2
  exit 1
fi
cat "$log"
grep -q '^simulation: address 5: ' "$log"
grep -q '^proof: the netlist differs from the expected ROM at address 5$' "$log"
