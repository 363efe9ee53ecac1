#!/usr/bin/env bash
# The program for the boards on one board, as its owner would use it:
# examples/echo.asm on the 12F509 built with the board's pin file, its
# pins found where the board's serial port and LEDs are in the bitstream
# itself (icebox_vlog names each package pin the board's documentation
# gives, so the pin file is read here by nothing but nextpnr), its serial
# text checked by compare.sh against the core and gpsim with typed text
# coming in, and flash.sh, with no board attached, ending with status 1
# and what iceprog said.
#
#   boards_test.sh icestick|icebreaker|hx8k-breakout
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

# board | device | what the PC sends, what the firmware sends | the LEDs of GP1, GP4, GP5 | the button
boards=(
  "icestick|hx1k|9 8|99 97 96|"
  "icebreaker|up5k|6 9|27 25 23|10"
  "hx8k-breakout|hx8k|B10 B12|B4 C5 C4|"
)
for entry in "${boards[@]}"; do
  IFS='|' read -r board device serial leds button <<<"$entry"
  [ "$board" = "$1" ] && break
done
[ "$board" = "$1" ] || { echo "unknown board '$1'" >&2; exit 2; }
read -r rx tx <<<"$serial"
read -r led1 led4 led5 <<<"$leds"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed() {
  echo "FAIL: $board: $*" >&2
  exit 1
}

bash "$root/hdl/fpga/build.sh" --device "$device" --pcf "$root/hdl/fpga/$board.pcf" \
  "$root/examples/echo" p12f509 "$work/build" || failed "build.sh"

{ echo "set_io rx $rx"; echo "set_io tx $tx"; echo "set_io led1 $led1"; echo "set_io led4 $led4"
  echo "set_io led5 $led5"; [ -z "$button" ] || echo "set_io button $button"; } >"$work/board.pcf"
icebox_vlog -p "$work/board.pcf" "$work/build/system.asc" >"$work/routed.v"
header=$(grep -m 1 '^module' "$work/routed.v")
for name in rx tx led1 led4 led5 ${button:+button}; do
  pattern="inout ${name}[,)]"
  [[ $header =~ $pattern ]] || failed "the bitstream has no pin of the chip on the board's $name: $header"
done

# "OK!" typed into the line from the PC, a character every 3 ms
printf 'time,pin,level\n10ms,GP3,uart:9600:O\n13ms,GP3,uart:9600:K\n16ms,GP3,uart:9600:!\n' \
  >"$work/typed.csv"
bash "$root/hdl/fpga/compare.sh" --from "$work/build" --stimulus "$work/typed.csv" --uart GP0:9600 \
  "$root/examples/echo" p12f509 20000 >"$work/said.bin" || failed "compare.sh"
[ "$(cat "$work/said.bin")" = "$(printf 'hello\r\nOK!')" ] ||
  failed "the chip sent $(od -c "$work/said.bin" | head -n 2)"

# iceprog would write to a board that is there: only where none is
if grep -qsx 0403 /sys/bus/usb/devices/*/idVendor; then
  echo "an FTDI device is attached: flash.sh not run"
else
  status=0
  bash "$root/hdl/fpga/flash.sh" "$work/build" >"$work/flash.out" 2>"$work/flash.err" || status=$?
  if [ $status != 1 ] || ! grep -q "^Can't find iCE FTDI USB device" "$work/flash.err" ||
     ! tail -n 1 "$work/flash.err" | grep -q "^flash.sh: iceprog ended with status 2"; then
    failed "flash.sh with no board: status $status, said: $(cat "$work/flash.out" "$work/flash.err")"
  fi
fi
echo "ok: $board: echo built with hdl/fpga/$board.pcf, its pins on the board's serial port and LEDs, its text as gpsim's"
