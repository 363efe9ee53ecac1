#!/usr/bin/env bash
# T0CKI against gpsim: tests/lockstep/t0cki.asm has TMR0 count the edges
# of the T0CKI pin (the 16C5x's own pin, GP2, RC5) and reads it in a loop
# while the pin is pulsed, edges inside two-cycle instructions and one
# cycle apart among them. Every part gpsim has once (the parts that share
# a gpsim processor run the same), each with both edges between them and
# with and without the prescaler (1:2).
#
#   t0cki_test.sh MORVELIN FLAVOUR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# part, gpasm's processor, config word, the T0CKI pin's name
parts=$(awk -F '\t' "$part_header"'$col["gpsim"] != "-" && !seen[$col["gpsim"]]++ {
    split($col["ports"], names, ","); split($col["t0cki"], at, ".")
    print $1, $col["processor"], $col["config"], $col["t0cki"] == "-" ? "t0cki" : names[at[1] - 4] at[2] }' "$parts_tsv")

turn=0
while read -r part processor config pin; do
  {
    echo cycle,pin,level
    level=1
    for cycle in 8 11 15 16 19 23 27 28 33 36 40 41 44 49; do
      echo "$cycle,$pin,$level"
      level=$((1 - level))
    done
  } >"$work/$part.csv"
  # T0SE PSA: this part's edge with the prescaler, the other without it
  for run in "$((turn % 2)) 0" "$((1 - turn % 2)) 1"; do
    read -r t0se psa <<<"$run"
    gpasm -p "$processor" -D CONFIG="0x$config" -D T0SE="$t0se" -D PSA="$psa" \
      -o "$work/$part.hex" "$root/tests/lockstep/t0cki.asm" >"$work/gpasm.log" ||
      { cat "$work/gpasm.log"; exit 1; }
    "$root/hdl/lockstep.sh" --both "${fetch[@]}" --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 40 "$flavour" ||
      status=1
  done
  turn=$((turn + 1))
done <<<"$parts"
exit $status
