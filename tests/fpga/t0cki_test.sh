#!/usr/bin/env bash
# counter.asm on the PIC16C55 built for the iCEstick (HX1K), the program in
# block RAM, every pin of the part placed by hx1k.pcf, and compared with
# hdl/fpga/compare.sh against the traces while T0CKI, a pin of its own,
# is pulsed: TMR0 must count its rising edges on the chip as in gpsim.
#
#   t0cki_test.sh CYCLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v gpasm >/dev/null || { echo "gpasm is missing: install the Debian package gputils" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gpasm -p p16c55 -D CONFIG=0xffb -o "$work/counter.hex" "$here/counter.asm" >"$work/gpasm.log" ||
  { cat "$work/gpasm.log" >&2; exit 1; }
{
  echo cycle,pin,level
  level=1
  # edges 3 to 12 cycles apart, inside two-cycle instructions too
  for ((cycle = 10, gap = 3; cycle < $1; cycle += gap, gap = gap % 10 + 3)); do
    echo "$cycle,t0cki,$level"
    level=$((1 - level))
  done
} >"$work/pulses.csv"
bash "$here/../../hdl/fpga/compare.sh" --device hx1k --bram --stimulus "$work/pulses.csv" \
  "$work/counter.hex" p16c55 "$1"
