#!/usr/bin/env bash
# tests/lockstep/registers.asm against gpsim on every part gpsim has with
# more than one bank of registers: two RETLWs before any CALL, the registers
# every bank shares and each bank's own.
#
#   registers_test.sh MORVELIN FLAVOUR [--early-fetch]
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

case_header "RETLW before any CALL, and the registers of every bank"
for part in $(gpsim_parts); do
  part_facts facts "$part"
  [ "${facts[banks]}" -gt 1 ] || continue
  assemble -p "${facts[processor]}" -D CONFIG="0x${facts[config]}" -D BANKS="${facts[banks]}" \
    -o "$work/$part.hex" "$root/tests/lockstep/registers.asm"
  lockstep "$work/$part.hex" "$part" 40
done
exit $status
