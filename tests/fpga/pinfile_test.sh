#!/usr/bin/env bash
# A pin file of the user's own (build.sh --pcf) and flash.sh's refusals.
# A file whose name is no pin of the part, whose package pin the device
# lacks, that places a pin twice (by one name or two), puts two pins on one
# package pin or has a line that is no set_io line, ends
# build.sh with status 1 and its file and line before synthesis. A file
# that places some pins, in a data sheet's names, by a pin's function
# (mclr, t0cki) and with another part's pins in it, puts those where it
# says and the others where the board's file has them: read back from the
# bitstream. flash.sh refuses --sram on the iCEstick and a build without
# its bitstream, with status 1.
#
#   pinfile_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
failed() {
  echo "FAIL: $*" >&2
  status=1
}

# the pin file's lines | what standard error must say
refused=(
  "set_io foo 80|$work/refused.pcf line 1: 'foo' is no pin of p12f509 (its pins: clk, gpio0,"
  "# a comment\nset_io GP1 A99|$work/refused.pcf line 2: the hx8k's package has no pin 'A99'"
  "set_io gp3 C16\nset_io gpio3 D16|$work/refused.pcf line 2: gpio3 is placed already, on $work/refused.pcf line 1"
  "set_io GP0 C16\nset_io GP0 D16|$work/refused.pcf line 2: gpio0 is placed already, on $work/refused.pcf line 1"
  "set_io GP0|$work/refused.pcf line 1: 'set_io GP0' is no line 'set_io [options] NAME PIN'"
  "set_i0 GP0 C16|$work/refused.pcf line 1: 'set_i0 GP0 C16' is no line 'set_io [options] NAME PIN'"
  "set_io gpio1 A11|puts gpio2 on pin A11, where $work/refused.pcf line 1 puts gpio1"
)
for case in "${refused[@]}"; do
  IFS='|' read -r lines message <<<"$case"
  printf '%b\n' "$lines" >"$work/refused.pcf"
  got=0
  bash "$root/hdl/fpga/build.sh" --pcf "$work/refused.pcf" "$root/examples/echo" p12f509 "$work/refused" \
    >"$work/out.txt" 2>"$work/err.txt" || got=$?
  if [ $got != 1 ] || ! grep -qF -- "$message" "$work/err.txt" || [ -e "$work/refused/system.v" ]; then
    failed "$lines: status $got, said: $(cat "$work/err.txt")"
  fi
  rm -rf "$work/refused"
done

# GP1 in the data sheet's name and any case, GP3 by its function, another
# part's pin (16C5x) left out; GP0 where hdl/fpga/hx8k.pcf has it
cat >"$work/own.pcf" <<'EOF_PCF'
# my board
set_io -pullup yes Gp1 C16  # the LED
set_io mclr D16
set_io portc7 E16
EOF_PCF
bash "$root/hdl/fpga/build.sh" --pcf "$work/own.pcf" "$root/examples/echo" p12f509 "$work/own" \
  >"$work/own.txt" 2>&1 || { cat "$work/own.txt" >&2; failed "build.sh --pcf own.pcf"; }
printf 'set_io gp0 A9\nset_io gp1 C16\nset_io gp3 D16\nset_io other E16\n' >"$work/where.pcf"
icebox_vlog -p "$work/where.pcf" "$work/own/system.asc" >"$work/routed.v"
header=$(grep -m 1 '^module' "$work/routed.v")
for name in gp0 gp1 gp3; do
  pattern="inout ${name}[,)]"
  [[ $header =~ $pattern ]] || failed "own.pcf: no pin of the chip on $name: $header"
done
pattern="inout other[,)]"
[[ ! $header =~ $pattern ]] || failed "own.pcf: another part's portc7 placed: $header"

# flash.sh's refusals, before iceprog
mkdir "$work/stick"
printf 'part=p12f509\ndevice=hx1k\n' >"$work/stick/build.txt"
: >"$work/stick/system.bin"
# arguments | what standard error must say
flash=(
  "--sram $work/stick|flash.sh: the iCEstick takes a bitstream in its flash only"
  "$work/refused-none|flash.sh: no build in '$work/refused-none'"
)
for case in "${flash[@]}"; do
  IFS='|' read -r words message <<<"$case"
  read -ra args <<<"$words"
  got=0
  bash "$root/hdl/fpga/flash.sh" "${args[@]}" >/dev/null 2>"$work/err.txt" || got=$?
  if [ $got != 1 ] || ! grep -qF -- "$message" "$work/err.txt"; then
    failed "flash.sh $words: status $got, said: $(cat "$work/err.txt")"
  fi
done
rm "$work/stick/system.bin"
got=0
bash "$root/hdl/fpga/flash.sh" "$work/stick" >/dev/null 2>"$work/err.txt" || got=$?
if [ $got != 1 ] || ! grep -qF "no bitstream in '$work/stick'" "$work/err.txt"; then
  failed "flash.sh without system.bin: status $got, said: $(cat "$work/err.txt")"
fi
[ $status = 1 ] || echo "ok: pin files refused before synthesis, one of the user's own placed, flash.sh's refusals"
exit $status
