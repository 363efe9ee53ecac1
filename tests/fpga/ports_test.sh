#!/usr/bin/env bash
# Assembles ports.asm for PART with gpasm and runs hdl/fpga/compare.sh on
# it: the synthesized core must drive its ports as the RTL does.
#
#   ports_test.sh PART CYCLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
part=$1 cycles=$2
command -v gpasm >/dev/null || { echo "gpasm is missing: install the Debian package gputils" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gpasm -p "$part" -a inhx8m -o "$work/ports.hex" "$here/ports.asm" >"$work/gpasm.log" ||
  { cat "$work/gpasm.log" >&2; exit 1; }
bash "$here/../../hdl/fpga/compare.sh" "$work/ports.hex" "$part" "$cycles"
