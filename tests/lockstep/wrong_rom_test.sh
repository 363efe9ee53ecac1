#!/usr/bin/env bash
# Usage: tests/lockstep/wrong_rom_test.sh MORVELIN IMAGE PART N ADDRESS FLAVOUR
#
# hdl/lockstep.sh, run with a ROM whose word at ADDRESS (decimal) has one
# bit flipped, must fail and name that instruction's address.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 6 ] || { echo "usage: $0 MORVELIN IMAGE PART N ADDRESS FLAVOUR" >&2; exit 2; }
morvelin=$1 image=$2 part=$3 count=$4 address=$5 flavour=$6
report=$(mktemp)
trap 'rm -f "$report"' EXIT

if REAL_MORVELIN=$morvelin FLIP_WORD=$address MORVELIN=$here/../flip_bit.sh \
    "$here/../../hdl/lockstep.sh" "$image" "$part" "$count" "$flavour" 2>"$report"; then
  echo "lockstep.sh passed with a wrong ROM word at $address" >&2
  exit 1
fi
cat "$report"
pc=$(printf '%03x' "$address")
grep -q "^lockstep.sh: instruction [0-9]* (pc $pc, " "$report" || {
  echo "lockstep.sh did not name the instruction at pc $pc" >&2
  exit 1
}
