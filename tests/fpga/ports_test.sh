#!/usr/bin/env bash
# Assembles ports.asm for PART with gpasm and runs hdl/fpga/compare.sh on
# it with the options given: the synthesized and the routed chip must
# drive their pins as the RTL does.
#
#   ports_test.sh [compare.sh options] PART CYCLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
options=("${@:1:$#-2}")
part=${*: -2:1} cycles=${*: -1}
command -v gpasm >/dev/null || { echo "gpasm is missing: install the Debian package gputils" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gpasm -p "$part" -a inhx8m -o "$work/ports.hex" "$here/ports.asm" >"$work/gpasm.log" ||
  { cat "$work/gpasm.log" >&2; exit 1; }
bash "$here/../../hdl/fpga/compare.sh" "${options[@]}" "$work/ports.hex" "$part" "$cycles"
