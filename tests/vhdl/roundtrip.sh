#!/usr/bin/env bash
# Converts a HEX file with morvelin, simulates the ROM with GHDL and checks
# every address against the word that srec_cat finds in the same file.
#
#   roundtrip.sh MORVELIN HEX FLAVOUR [LATER]
#
# FLAVOUR is viewlogic or stdlogic. LATER is a HEX file whose records give
# addresses of HEX again; they are put after HEX's records, and the ROM must
# still answer HEX's own words there.
set -euo pipefail
morvelin=$1 hex=$2 flavour=$3 later=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
script=roundtrip.sh
# shellcheck source=../../hdl/lib/flow.sh
source "$here/../../hdl/lib/flow.sh"
need ghdl srec_cat

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "$later" ]; then
  grep -v '^:00000001FF' "$hex" > "$work/rom.HEX"
  cat "$later" >> "$work/rom.HEX"
else
  cp "$hex" "$work/rom.HEX"
fi
option=()
[ "$flavour" = stdlogic ] && option=(-stdlogic)
(cd "$work" && "$morvelin" rom "${option[@]}")

# The words for addresses 0 to 2047 are bytes 0 to 4095, low byte first;
# where the file gives nothing, the ROM answers zero.
srec_cat "$hex" -intel -crop 0 0x1000 -fill 0 0 0x1000 -o "$work/rom.bin" -binary
od -An -v -tu2 --endian=little -w2 "$work/rom.bin" > "$work/expected.txt"

cd "$work"
analyse_synth --std=08
ghdl -a --std=08 rom.VHD "$here/ports_$flavour.vhd" "$here/rom_tb.vhd"
ghdl --elab-run --std=08 rom_tb 2>&1 | tee run.log
grep -q 'all 2048 addresses match' run.log
