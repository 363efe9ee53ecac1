#!/usr/bin/env bash
# Assembles ram.asm (PIC16C57) with gpasm and runs hdl/fpga/compare.sh on
# it with the options given, for CYCLES instruction cycles: the register
# file's reads and writes, from one instruction to the next, must reach the
# pins of the synthesized and the routed chip as the RTL and the core's
# trace say, at the rate the options give (--fosc max: one instruction a
# board clock).
#
#   ram_test.sh [compare.sh options] CYCLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
options=("${@:1:$#-1}")
cycles=${*: -1}
command -v gpasm >/dev/null || { echo "gpasm is missing: install the Debian package gputils" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gpasm -p p16c57 -o "$work/ram.hex" "$here/ram.asm" >"$work/gpasm.log" ||
  { cat "$work/gpasm.log" >&2; exit 1; }
bash "$here/../../hdl/fpga/compare.sh" "${options[@]}" "$work/ram.hex" p16c57 "$cycles"
