#!/usr/bin/env bash
# tests/lockstep/registers.asm against gpsim on every part gpsim has with
# more than one bank of registers: two RETLWs before any CALL, the registers
# every bank shares and each bank's own.
#
#   registers_test.sh MORVELIN FLAVOUR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

for part in $(part_names); do
  part_facts facts "$part"
  if [ "${facts[gpsim]}" = - ] || [ "${facts[banks]}" -le 1 ]; then
    continue
  fi
  processor=${facts[processor]} config=${facts[config]} banks=${facts[banks]}
  assemble -p "$processor" -D CONFIG="0x$config" -D BANKS="$banks" -o "$work/$part.hex" \
    "$root/tests/lockstep/registers.asm"
  "$root/hdl/lockstep.sh" --both "${fetch[@]}" "$work/$part.hex" "$part" 40 "$flavour" || status=1
done
exit $status
