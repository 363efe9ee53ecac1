#!/usr/bin/env bash
# Runs a program image on the bundled 12-bit core and prints its trace.
#
#   hdl/trace.sh IMAGE PART N [viewlogic|stdlogic]
#
# IMAGE is an Intel HEX file, PART one of p16c54, p12c509 (or p12c509a),
# p16f505, p16c57, N the number of instructions to run from reset. The
# image is converted with morvelin (the MORVELIN environment variable names
# the converter; default build/morvelin in this repository) into a ROM of
# the flavour given (default viewlogic), and the core runs it under GHDL.
# Standard output gets CSV: a header, then one line per instruction, with
# the state after it. Every input pin reads 0, except GP3/RB3 on the
# 12C509 and 16F505 when the config word makes it the MCLR pin: that one
# is high, or the part would stay in reset. Fewer than N lines come out
# when the program executes SLEEP.
set -euo pipefail

usage() {
  echo "usage: $0 IMAGE PART N [viewlogic|stdlogic]" >&2
  exit 2
}
fail() {
  echo "trace.sh: $*" >&2
  exit 1
}

[ $# -ge 3 ] && [ $# -le 4 ] || usage
image=$1 part=$2 steps=$3 flavour=${4:-viewlogic}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

source "$here/parts.sh"
part_generics "$part"
[[ $steps =~ ^[0-9]{1,9}$ ]] && [ "$steps" -gt 0 ] ||
  fail "N must be a whole number from 1 to 999999999, not '$steps'"
case $flavour in
  viewlogic) option=() rom=("$here/core/picrom_vlbit.vhd"
                             "$here/sim/trace_viewlogic.vhd")
             top=trace_viewlogic ;;
  stdlogic) option=(-stdlogic) rom=("$here/sim/trace_stdlogic.vhd")
            top=trace_stdlogic ;;
  *) fail "unknown ROM flavour '$flavour': use viewlogic or stdlogic" ;;
esac
[ -f "$image" ] || fail "no image file '$image'"
command -v ghdl >/dev/null ||
  fail "ghdl is missing: install the Debian package ghdl"

source "$here/flow.sh"
find_converter
image=$(cd "$(dirname "$image")" && pwd)/$(basename "$image")

# The config word, at word 0xFFF (bytes 0x1FFE and 0x1FFF) when the image
# gives it (the first record that does counts), as a decimal number.
config_word() {
  tr -d '\r' <"$1" | awk '
    function hex(s,    v, i) {
      v = 0
      for (i = 1; i <= length(s); i++)
        v = v * 16 + index("0123456789ABCDEF", toupper(substr(s, i, 1))) - 1
      return v
    }
    /^:/ {
      type = hex(substr($0, 8, 2))
      if (type == 4) base = hex(substr($0, 10, 4)) * 65536
      if (type != 0) next
      count = hex(substr($0, 2, 2)); start = base + hex(substr($0, 4, 4))
      for (i = 0; i < count; i++)
        if (!((start + i) in byte))
          byte[start + i] = hex(substr($0, 10 + 2 * i, 2))
    }
    END {
      if ((8190 in byte) && (8191 in byte))
        print byte[8190] + 256 * byte[8191]
    }'
}
if [ -n "${mclre:-}" ]; then
  config=$(config_word "$image")
  if [ -n "$config" ] && (( config & mclre )); then
    generics+=(PORT6_HIGH=8)
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The copy keeps the image's name, so that morvelin's messages name it; a
# name with a dot is taken as it is, and the ROM gets .VHD added.
name=$(basename "$image")
[[ $name == *.* ]] || name=$name.HEX
cp "$image" "$name"
# morvelin reports its problems on standard output; keep that for the CSV.
"$morvelin" "$name" "${option[@]}" >&2 ||
  fail "morvelin could not convert '$image'"

{
  ghdl -a --std=08 --work=synth "$root/tests/vhdl/stdsynth.vhd" \
    "$root/tests/vhdl/pack1164.vhd"
  ghdl -a --std=08 "$here/core/pic12_core.vhd" "$here/sim/trace_tb.vhd" \
    "$name.VHD" "${rom[@]}"
  ghdl --elab-run --std=08 "$top" -gSTEPS="$steps" "${generics[@]/#/-g}" \
    --ieee-asserts=disable
} >&2 || fail "the simulation failed"
cat trace.csv
