#!/usr/bin/env bash
# One build on the HX8K with the program in block RAM, reused: status.asm
# on the PIC12F508 with the watchdog and MCLR on, compared with
# hdl/fpga/compare.sh --from for 20,000 instruction cycles (240,000 board
# clocks): the watchdog ends the sleep after power-on (cycle 18,020), MCLR
# is pressed while the program runs (cycles 19,000 to 19,009) and while it
# sleeps (19,500 to 19,519), and the pins must say why each reset came, as
# the core's trace does. Then hdl/fpga/reprogram.sh puts button.asm in,
# with the same config word, which must answer presses of its button and
# of MCLR as the traces do, and compare.sh refuses status.asm on it, which
# it no longer holds; status.asm put back must give the fresh build's
# bitstream byte for byte; an image with another config word is refused.
#
#   reprogram_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fpga=$here/../../hdl/fpga
command -v gpasm >/dev/null || { echo "gpasm is missing: install the Debian package gputils" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# image, source, config word: the watchdog and MCLR on; other without the
# watchdog
for program in "status status 0xffe" "button button 0xffe" "other status 0xffa"; do
  read -r name source config <<<"$program"
  gpasm -p p12f508 -D CONFIG="$config" -o "$work/$name.hex" "$here/$source.asm" >"$work/gpasm.log" ||
    { cat "$work/gpasm.log" >&2; exit 1; }
done
printf 'cycle,pin,level\n19000,mclr,0\n19010,mclr,1\n19500,mclr,0\n19520,mclr,1\n' >"$work/resets.csv"
{
  echo cycle,pin,level
  echo 0,gpio0,1
  for press in 40 120 200 300 400 450; do
    echo "$press,gpio0,0"
    echo "$((press + 35)),gpio0,1"
  done
  # MCLR pressed 20, 21 and 22 cycles after the reset before ends, so that
  # one press comes in each cycle of the wait loop, its GOTO's second
  # included: the pins the program drives must let go at once
  for press in 520 543 567 592; do
    echo "$press,mclr,0"
    echo "$((press + 3)),mclr,1"
  done
} >"$work/presses.csv"

bash "$fpga/build.sh" --bram "$work/status.hex" p12f508 "$work/build"
cp "$work/build/system.bin" "$work/fresh.bin"
bash "$fpga/compare.sh" --from "$work/build" --stimulus "$work/resets.csv" "$work/status.hex" p12f508 20000

bash "$fpga/reprogram.sh" "$work/build" "$work/button.hex"
bash "$fpga/compare.sh" --from "$work/build" --stimulus "$work/presses.csv" "$work/button.hex" p12f508 650
got=0
bash "$fpga/compare.sh" --from "$work/build" "$work/status.hex" p12f508 100 2>"$work/refused.txt" || got=$?
if [ $got != 1 ] || ! grep -q "holds another program than status.hex" "$work/refused.txt"; then
  echo "FAIL: compare.sh --from a build of another program: status $got, said: $(cat "$work/refused.txt")" >&2
  exit 1
fi
echo "compare.sh --from a build of another program: refused"

bash "$fpga/reprogram.sh" "$work/build" "$work/status.hex"
cmp "$work/fresh.bin" "$work/build/system.bin"
echo "status.asm put back: the bitstream of the fresh build"

status=0
bash "$fpga/reprogram.sh" "$work/build" "$work/other.hex" 2>"$work/refused.txt" || status=$?
if [ $status != 1 ] || ! grep -q "build it again" "$work/refused.txt"; then
  echo "FAIL: another config word: status $status, said: $(cat "$work/refused.txt")" >&2
  exit 1
fi
echo "another config word: refused"
