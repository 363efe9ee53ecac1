#!/usr/bin/env bash
# T0CKI against gpsim: tests/lockstep/t0cki.asm has TMR0 count the edges
# of the T0CKI pin (the 16C5x's own pin, GP2, RC5) and reads it in a loop
# while the pin is pulsed, edges inside two-cycle instructions and one
# cycle apart among them. Every part gpsim has once (the parts that share
# a gpsim processor run the same), each with both edges between them and
# with and without the prescaler (1:2, 1:4 and 1:8 by turns). Then tests/lockstep/t0cki_corners.asm
# meets the edges with OPTION and TMR0 writes (an edge in the cycle of
# the write, the cycle before and the cycle after) on one part of each
# place T0CKI has.
#
#   t0cki_test.sh MORVELIN FLAVOUR [--early-fetch]
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# The changes of the T0CKI pin (its own, GP2 or RC5: t0cki names each) from
# the cycles given, the level 1 first, then by turns.
edges() {  # shift, cycles...
  local shift=$1 level=1 cycle
  shift
  echo cycle,pin,level
  for cycle; do
    echo "$((cycle + shift)),t0cki,$level"
    level=$((1 - level))
  done
}

case_header "T0CKI's edges counted, with and without the prescaler, on every part"
# the parts that share a gpsim processor run the same: one of them
turn=0
declare -A seen
for part in $(gpsim_parts); do
  part_facts facts "$part"
  [ -z "${seen[${facts[gpsim]}]:-}" ] || continue
  seen[${facts[gpsim]}]=1
  # shellcheck disable=SC2046  # the cycles, a word each
  edges 0 8 11 15 16 19 23 27 28 33 36 40 41 44 49 $(seq 52 2 110) >"$work/$part.csv"
  # T0SE PSA PS: this part's edge with the prescaler (1:2, 1:4 or 1:8 by
  # turns), the other without it
  for run in "$((turn % 2)) 0 $((turn % 3))" "$((1 - turn % 2)) 1 0"; do
    read -r t0se psa ps <<<"$run"
    assemble -p "${facts[processor]}" -D CONFIG="0x${facts[config]}" -D T0SE="$t0se" -D PSA="$psa" \
      -D PS="$ps" -o "$work/$part.hex" "$root/tests/lockstep/t0cki.asm"
    lockstep --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 90
  done
  turn=$((turn + 1))
done

case_header "edges against OPTION and TMR0 writes, a cycle before, in and after them"
for part in "${kinds[@]}"; do
  part_facts facts "$part"
  assemble -p "${facts[processor]}" -D CONFIG="0x${facts[config]}" -o "$work/$part-corners.hex" \
    "$root/tests/lockstep/t0cki_corners.asm"
  for shift in -1 0 1; do
    edges "$shift" 6 8 10 12 14 16 17 18 20 22 27 28 29 30 >"$work/$part-corners.csv"
    lockstep --stimulus "$work/$part-corners.csv" "$work/$part-corners.hex" "$part" 40
  done
done
exit $status
