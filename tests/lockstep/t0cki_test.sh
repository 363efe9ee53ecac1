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
#   t0cki_test.sh MORVELIN FLAVOUR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

turn=0
declare -A seen
for part in $(part_names); do
  part_facts facts "$part"
  if [ "${facts[gpsim]}" = - ] || [ -n "${seen[${facts[gpsim]}]:-}" ]; then
    continue
  fi
  seen[${facts[gpsim]}]=1
  processor=${facts[processor]} config=${facts[config]}
  # the T0CKI pin's name
  pin=t0cki
  if [ "${facts[t0cki]}" != - ]; then
    IFS=, read -ra names <<<"${facts[ports]}"
    pin=${names[${facts[t0cki]%.*} - 5]}${facts[t0cki]#*.}
  fi
  {
    echo cycle,pin,level
    level=1
    for cycle in 8 11 15 16 19 23 27 28 33 36 40 41 44 49 $(seq 52 2 110); do
      echo "$cycle,$pin,$level"
      level=$((1 - level))
    done
  } >"$work/$part.csv"
  # T0SE PSA PS: this part's edge with the prescaler (1:2, 1:4 or 1:8 by
  # turns), the other without it
  for run in "$((turn % 2)) 0 $((turn % 3))" "$((1 - turn % 2)) 1 0"; do
    read -r t0se psa ps <<<"$run"
    assemble -p "$processor" -D CONFIG="0x$config" -D T0SE="$t0se" -D PSA="$psa" -D PS="$ps" \
      -o "$work/$part.hex" "$root/tests/lockstep/t0cki.asm"
    "$root/hdl/lockstep.sh" --both "${fetch[@]}" --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 90 "$flavour" ||
      status=1
  done
  turn=$((turn + 1))

  # one part of each place T0CKI has: GP2 (10F20x, 12C50x), its own pin, RC5
  [[ $part =~ ^(p10f200|p12c509|p16c54|p16f505)$ ]] || continue
  assemble -p "$processor" -D CONFIG="0x$config" -o "$work/$part-corners.hex" \
    "$root/tests/lockstep/t0cki_corners.asm"
  for shift in -1 0 1; do
    {
      echo cycle,pin,level
      level=1
      for cycle in 6 8 10 12 14 16 17 18 20 22 27 28 29 30; do
        echo "$((cycle + shift)),$pin,$level"
        level=$((1 - level))
      done
    } >"$work/$part-corners.csv"
    "$root/hdl/lockstep.sh" --both "${fetch[@]}" --stimulus "$work/$part-corners.csv" "$work/$part-corners.hex" \
      "$part" 40 "$flavour" || status=1
  done
done
exit $status
