#!/usr/bin/env bash
# Assembles ports.asm for PART with gpasm and runs hdl/fpga/compare.sh on
# it with the options given, every pin but MCLR (the 16C5x's, GP3 where
# the config word makes it so) driven from outside to changing levels: bit
# b of the cycle number divided by 8 on the pins of bit b. The synthesized and the routed chip must drive their pins as the
# RTL does, and as the core's trace (and gpsim's) says.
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
pins=$(python3 "$here/../../hdl/lib/parts.py" pins "$part")
mclr_pin=$(python3 "$here/../../hdl/lib/image.py" --image "$work/ports.hex" --part "$part" --fosc 4000000 \
  --script ports_test.sh --quiet | sed -n 's/^mclr_port_pin //p')
{
  echo cycle,pin,level
  for ((cycle = 8; cycle < cycles; cycle += 8)); do
    now=$((cycle / 8)) before=$((cycle / 8 - 1))
    while read -r name at; do
      bit=${at#*.}
      if [ "$name" != mclr ] && [ "$name" != "$mclr_pin" ] && (((now >> bit & 1) != (before >> bit & 1))); then
        echo "$cycle,$name,$((now >> bit & 1))"
      fi
    done <<<"$pins"
  done
} >"$work/levels.csv"
bash "$here/../../hdl/fpga/compare.sh" "${options[@]}" --stimulus "$work/levels.csv" "$work/ports.hex" \
  "$part" "$cycles"
