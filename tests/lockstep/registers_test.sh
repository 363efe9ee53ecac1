#!/usr/bin/env bash
# tests/lockstep/registers.asm against gpsim on every part gpsim has with
# more than one bank of registers: a RETLW before any CALL, the registers
# every bank shares and each bank's own.
#
#   registers_test.sh MORVELIN FLAVOUR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

parts=$(awk -F '\t' "$part_header"'$col["gpsim"] != "-" && $col["banks"] > 1 {
    print $1, $col["processor"], $col["config"], $col["banks"] }' "$parts_tsv")
while read -r part processor config banks; do
  gpasm -p "$processor" -D CONFIG="0x$config" -D BANKS="$banks" -o "$work/$part.hex" \
    "$root/tests/lockstep/registers.asm" >"$work/gpasm.log" || { cat "$work/gpasm.log"; exit 1; }
  "$root/hdl/lockstep.sh" --both "${fetch[@]}" "$work/$part.hex" "$part" 40 "$flavour" || status=1
done <<<"$parts"
exit $status
