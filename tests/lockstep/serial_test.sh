#!/usr/bin/env bash
# Serial text out and in: examples/echo.asm says "hello" at 9600 baud on
# port 6's pin 0 and echoes what comes in on its pin 3, here typed a
# character at a time into the pin by the stimulus file's uart: level, on
# the 12F509 (GP0, GP3 with its weak pull-up) and the 16F54 (RB0, RB3,
# driven high before the text, as a serial line idles).
#
#   serial_test.sh MORVELIN
#
# For each part: the core against gpsim, line by line, compiled; the
# bytes trace.sh --uart decodes on the program's pin and on the pin the
# text comes in on; the same bytes decoded here from gpsim's trace, on its
# own, and from the pins' waveform (trace.sh --pins, GHDL and compiled), in
# real time at 4 MHz; and at another baud rate the text is not the
# program's.
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
sent='hello\r\nOK!'

# The bytes on port 6's pin 0, 8N1 at 9600 baud at 4 MHz, decoded apart
# from hdl/sim/uart.py: from gpsim's trace (the level from each line's port
# 6 column on), or from the pins' waveform; each bit read in its middle.
cat >"$work/decode.py" <<'EOF_DECODE'
import csv, re, sys
if sys.argv[1] == "gpsim":
    # the level after each line, from the cycle the next line starts in
    rows = list(csv.DictReader(open(sys.argv[2])))
    changes = [(int(after["cycle"]), int(row["r6"], 16) & 1) for row, after in zip(rows, rows[1:])]
    bit = 104.1667                       # cycles
else:
    # the VCD's gpio0/portb0: its code, then its changes, in picoseconds
    text = open(sys.argv[2]).read()
    code = re.search(r"\$var wire 1 (\S+) (gpio0|portb0) \$end", text).group(1)
    changes, time = [], 0
    for line in text.splitlines():
        if line.startswith("#"):
            time = int(line[1:])
        elif line == "0" + code or line == "1" + code:
            changes.append((time, int(line[0])))
    changes.append((int(re.findall(r"^#(\d+)", text, re.M)[-1]), changes[-1][1]))
    bit = 1e12 / 9600                    # picoseconds
def level(time):
    found = 0
    for cycle, value in changes:
        if cycle > time:
            break
        found = value
    return found
out, i = bytearray(), 1
while i < len(changes):
    start = changes[i][0]
    if changes[i][1] == 0 and changes[i - 1][1] == 1 and start + 10 * bit < changes[-1][0]:
        out.append(sum(level(start + (k + 1.5) * bit) << k for k in range(8)))
        while i < len(changes) and changes[i][0] < start + 9.5 * bit:
            i += 1
    else:
        i += 1
sys.stdout.buffer.write(out)
EOF_DECODE

# part | the pins' names | what drives the line from reset
for run in "p12f509|gp0 gp3|" "p16f54|rb0 rb3|0,rb3,1"; do
  IFS='|' read -r part pins idle <<<"$run"
  read -r tx rx <<<"$pins"
  case_header "$part: hello on $tx, an echo of what comes in on $rx"
  part_facts facts "$part"
  options=()
  [ "$part" = p12f509 ] || options=(-D CONFIG="0x${facts[config]}")
  assemble "${options[@]}" -p "${facts[processor]}" -o "$work/echo.hex" "$root/examples/echo.asm"
  # a character every 3 ms, as typed
  { echo time,pin,level; [ -z "$idle" ] || echo "$idle"
    echo "10ms,$rx,uart:9600:O"; echo "13ms,$rx,uart:9600:K"; echo "16ms,$rx,uart:9600:!"; } \
    >"$work/typed.csv"
  "$root/hdl/lockstep.sh" --fast --stimulus "$work/typed.csv" "$work/echo.hex" "$part" 16000 ||
    failed "lockstep.sh on $part"
  "$root/hdl/trace.sh" --fast --stimulus "$work/typed.csv" --uart "$tx:9600" --trace "$work/core.csv" \
    "$work/echo.hex" "$part" 16000 >"$work/out.bin"
  [ "$(cat "$work/out.bin")" = "$(printf '%b' "$sent")" ] ||
    failed "$part: the program sent $(od -c "$work/out.bin" | head -n 2)"
  "$root/hdl/trace.sh" --fast --stimulus "$work/typed.csv" --uart "${rx^^}:9600" "$work/echo.hex" \
    "$part" 16000 >"$work/in.bin"
  [ "$(cat "$work/in.bin")" = "OK!" ] || failed "$part: the line in carried $(od -c "$work/in.bin")"
  # gpsim's trace, decoded apart from uart.py: the pin's level from each
  # line's port 6 column on, read in the middle of each bit
  "$root/hdl/gpsim-trace.sh" --stimulus "$work/typed.csv" "$work/echo.hex" "$part" 16000 >"$work/gpsim.csv"
  python3 "$work/decode.py" gpsim "$work/gpsim.csv" >"$work/gpsim.bin"
  cmp -s "$work/gpsim.bin" "$work/out.bin" ||
    failed "$part: gpsim's trace carries $(od -c "$work/gpsim.bin" | head -n 2)"
  "$root/hdl/trace.sh" --both --stimulus "$work/typed.csv" --pins "$work/pins.vcd" "$work/echo.hex" "$part" \
    16000 >/dev/null
  # shellcheck disable=SC2016  # the VCD's own keywords
  if ! grep -qF '$timescale 1ps $end' "$work/pins.vcd" || [ ! -s "$work/pins.gtkw" ]; then
    failed "$part: no waveform of the pins in picoseconds, or no GTKWave view"
  fi
  python3 "$work/decode.py" vcd "$work/pins.vcd" >"$work/vcd.bin"
  cmp -s "$work/vcd.bin" "$work/out.bin" ||
    failed "$part: the pins' waveform carries $(od -c "$work/vcd.bin" | head -n 2)"
  "$root/hdl/trace.sh" --fast --stimulus "$work/typed.csv" --uart "$tx:4800" "$work/echo.hex" "$part" 16000 \
    >"$work/wrong.bin" 2>/dev/null
  ! cmp -s "$work/wrong.bin" "$work/out.bin" || failed "$part: at 4800 baud the same text"
done
exit $status
