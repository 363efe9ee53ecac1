#!/usr/bin/env bash
# Every HDL script ends with status 2 and one line on standard error when
# its command line is wrong (the usage, or what is wrong: an option, the
# part, N, the flavour), before it runs anything, and with status 1 when
# what it was given cannot be used (here: an image that does not exist, an
# output file in a folder that does not exist). -h and --help print the
# usage and the options on standard output, status 0. An image is found as
# morvelin finds its input (prog: prog.HEX, else prog.hex), and a part by
# its name in any case, with or without p or pic.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
missing=$root/no-such-image.HEX
counter=$root/examples/counter.HEX

# script | arguments | status | what standard error must contain
cases=(
  "hdl/trace.sh||2|usage: hdl/trace.sh "
  "hdl/trace.sh|$missing p16c54|2|usage: hdl/trace.sh "
  "hdl/trace.sh|--bogus $counter p16c54 5|2|unknown option '--bogus'"
  "hdl/trace.sh|$missing p16c54 5|1|no image file"
  "hdl/trace.sh|--fosc 4MHz $counter p16c54 5|2|--fosc takes the oscillator's frequency in Hz"
  "hdl/gpsim-trace.sh||2|usage: hdl/gpsim-trace.sh "
  "hdl/gpsim-trace.sh|$counter p16c57 5|2|gpsim 0.31 has no p16c57"
  "hdl/gpsim-trace.sh|$counter p16c54 0|2|N must be a whole number from 1 to 1000000000, not '0'"
  "hdl/gpsim-trace.sh|$missing p16c54 5|1|no image file"
  "hdl/gpsim-trace.sh|--fosc 0 $counter p16c54 5|2|--fosc takes the oscillator's frequency in Hz"
  "hdl/lockstep.sh||2|usage: hdl/lockstep.sh "
  "hdl/lockstep.sh|--bogus $counter p16c54 5|2|unknown option '--bogus'"
  "hdl/lockstep.sh|$counter nopart 10|2|unknown part 'nopart'"
  "hdl/lockstep.sh|$counter p16c57 10|2|gpsim 0.31 has no p16c57"
  "hdl/lockstep.sh|$counter p16c54 ten|2|N must be a whole number from 1 to 1000000000, not 'ten'"
  "hdl/lockstep.sh|$counter p16c54 10 verilog|2|unknown ROM flavour 'verilog'"
  "hdl/lockstep.sh|$missing p16c54 10|1|no image file"
  "hdl/lockstep.sh|--fosc $counter p16c54 10|2|--fosc takes the oscillator's frequency in Hz"
  "hdl/synth-rom.sh||2|usage: hdl/synth-rom.sh IMAGE"
  "hdl/synth-rom.sh|--bogus|2|unknown option '--bogus'"
  "hdl/synth-rom.sh|$missing verilog|2|unknown ROM flavour 'verilog'"
  "hdl/synth-rom.sh|$missing|1|no image file"
  "hdl/fpga/build.sh||2|usage: hdl/fpga/build.sh "
  "hdl/fpga/build.sh|--bogus $counter p16c54 out|2|unknown option '--bogus'"
  "hdl/fpga/build.sh|$missing p16c84 out|2|unknown part 'p16c84'"
  "hdl/fpga/build.sh|--device ice40 $counter p16c54 out|2|unknown device 'ice40'"
  "hdl/fpga/build.sh|--fosc 48000001 $counter p16c54 out|2|--fosc 48000001 is above 48000000 Hz, 4 times the board's clock"
  "hdl/fpga/build.sh|--fosc fast $counter p16c54 out|2|--fosc takes the oscillator's frequency in Hz"
  "hdl/fpga/build.sh|--device up5k --fosc max $counter p16c54 out|2|--fosc 48000000 is above 24000000 Hz on the up5k: an instruction cycle of one board clock"
  "hdl/fpga/compare.sh||2|usage: hdl/fpga/compare.sh "
  "hdl/fpga/compare.sh|$missing p16c54 0|2|CYCLES must be a whole number from 1 to 1000000000, not '0'"
  "hdl/fpga/compare.sh|--fosc 60000000 $counter p16c54 10|2|--fosc 60000000 is above 48000000 Hz"
  "hdl/fpga/compare.sh|--from $root/no-such-build $counter p16c54 10|1|no build in"
  "hdl/fpga/reprogram.sh||2|usage: hdl/fpga/reprogram.sh OUTDIR IMAGE"
  "hdl/fpga/reprogram.sh|--bram out $counter|2|unknown option '--bram'"
  "hdl/fpga/reprogram.sh|$root/no-such-build $counter|1|no build in"
  "hdl/fpga/flash.sh||2|usage: hdl/fpga/flash.sh [--sram] OUTDIR"
  "hdl/fpga/flash.sh|--sram --bram out|2|unknown option '--bram'"
  "hdl/fpga/build.sh|--pcf $root/no-such.pcf $counter p16c54 out|1|no pin file"
  "hdl/sim/coverage.sh|$missing p16c54|2|usage: hdl/sim/coverage.sh"
  "hdl/sim/coverage.sh|$counter p16c54 10 $counter p16c57 10|2|gpsim 0.31 has no p16c57"
  "hdl/sim/coverage.sh|$counter p16c54 0|2|N must be a whole number from 1 to 1000000000, not '0'"
  "hdl/sim/coverage.sh|$missing p16c54 10|1|no image file"
  "hdl/formal/prove.sh||2|usage: hdl/formal/prove.sh "
  "hdl/formal/prove.sh|--bogus p16c54|2|unknown option '--bogus'"
  "hdl/formal/prove.sh|--depth 0 p16c54|2|depth must be a whole number from 1 to 1000000000, not '0'"
  "hdl/formal/prove.sh|--only pc,bogus p16c54|2|unknown check 'bogus'"
  "hdl/formal/prove.sh|nopart|2|unknown part 'nopart'"
  "hdl/trace.sh|--wave /nonexist/out.vcd $counter p16c54 3|1|no folder '/nonexist' for the waveform"
  "hdl/trace.sh|--pins /nonexist/pins.vcd $counter p16c54 3|1|no folder '/nonexist' for the pins' waveform"
  "hdl/trace.sh|--uart rb0:9600 --trace /nonexist/t.csv $counter p16c54 3|1|no folder '/nonexist' for the trace"
  "hdl/trace.sh|--uart rb9:9600 $counter p16c54 3|2|--uart takes PIN:BAUD, a pin of p16c54"
  "hdl/trace.sh|--trace t.csv $counter p16c54 3|2|--trace goes with --uart"
  "hdl/trace.sh|$root/examples/nosuch p16c54 3|1|no image file '$root/examples/nosuch' (nor $root/examples/nosuch.HEX or $root/examples/nosuch.hex)"
)
err=$(mktemp)
out=$(mktemp)
trap 'rm -f "$err" "$out"' EXIT
status=0
for case in "${cases[@]}"; do
  IFS='|' read -r command words want message <<<"$case"
  read -ra args <<<"$words"
  got=0
  "$root/$command" "${args[@]}" >/dev/null 2>"$err" || got=$?
  if [ "$got" != "$want" ] || ! grep -qF -- "$message" "$err" || [ "$(wc -l <"$err")" -ne 1 ]; then
    echo "FAIL: $command $words: status $got (want $want), said: $(cat "$err")"
    status=1
  fi
done

# -h and --help on every user command
for command in hdl/trace.sh hdl/gpsim-trace.sh hdl/lockstep.sh hdl/synth-rom.sh hdl/sim/coverage.sh \
               hdl/fpga/build.sh hdl/fpga/compare.sh hdl/fpga/reprogram.sh hdl/fpga/flash.sh hdl/formal/prove.sh; do
  for option in -h --help; do
    got=0
    "$root/$command" "$option" >"$out" 2>"$err" || got=$?
    if [ $got != 0 ] || [ -s "$err" ] || ! head -n 1 "$out" | grep -q "^usage: $command " ||
       ! grep -q "^options:" "$out"; then
      echo "FAIL: $command $option: status $got, said: $(head -n 3 "$out") $(cat "$err")"
      status=1
    fi
  done
done

# the image as morvelin finds it, the part in any case
for args in "$root/examples/counter p16c54" "$counter 16C54" "$counter PIC16C54" "$counter pic16c54"; do
  read -ra words <<<"$args"
  got=0
  "$root/hdl/trace.sh" "${words[@]}" 2 >"$out" 2>"$err" || got=$?
  if [ $got != 0 ] || [ "$(wc -l <"$out")" != 3 ] || ! grep -q "^2,2,000,040," "$out"; then
    echo "FAIL: trace.sh $args 2: status $got, printed: $(cat "$out" "$err")"
    status=1
  fi
done
exit $status
