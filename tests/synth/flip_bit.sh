#!/usr/bin/env bash
# A broken converter for checking the checks: runs REAL_MORVELIN with the
# same arguments, then flips bit 0 of the word the ROM gives for address 5.
#
#   REAL_MORVELIN=build/morvelin flip_bit.sh prog [-stdlogic]
set -euo pipefail
"$REAL_MORVELIN" "$@"
vhdl=$1.VHD
cp "$vhdl" "$vhdl.orig"
sed -E -e 's/"([01]{11})0"( When v1d2int\(Addr\) = 00005 )/"\11"\2/; t' \
  -e 's/"([01]{11})1"( When v1d2int\(Addr\) = 00005 )/"\10"\2/' "$vhdl.orig" >"$vhdl"
if cmp -s "$vhdl" "$vhdl.orig"; then
  echo "flip_bit.sh: $vhdl has no word for address 5" >&2
  exit 1
fi
rm "$vhdl.orig"
