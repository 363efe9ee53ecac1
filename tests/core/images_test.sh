#!/usr/bin/env bash
# Every script that takes an image for a part checks the image against the
# part before it runs anything: a word above the part's program memory
# (config and ID words aside: sevenseg.HEX, a 16C57 program, has code on the
# 16C54's ID words at 0x200 to 0x203) or wider than 12 bits is refused, status 1,
# with the first such address and the part's size; an image that fills
# another size's reset vector but not the part's runs, with one warning
# naming both; an image with no program word (not a HEX file's records)
# runs, with one warning.
#
#   images_test.sh MORVELIN
set -euo pipefail
export MORVELIN=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sevenseg=$root/examples/sevenseg.HEX counter=$root/examples/counter.HEX

# a 14-bit program, as gpasm writes it for a PIC16F84A
printf '  list p=16f84a\n  __config 0x3ff1\n  bsf 3,5\n  movlw 0x3f\n  movwf 0x10\n  end\n' >"$work/f84.asm"
gpasm -q -o "$work/f84.hex" "$work/f84.asm"
# a --bram build's record, for reprogram.sh
mkdir "$work/build"
printf 'part=p16c54\ndevice=hx8k\nmemory=bram\nconfig=fff\nfosc=4000000\n' >"$work/build/build.txt"

refused="above the 512 words of p16c54's program memory (0x000-0x1FF)"
wide="the image's word at 0x000 is 0x1683, wider than the 12 bits of p16c54's instructions"
# script | arguments | status | what standard error must say, its one line
cases=(
  "hdl/trace.sh|$sevenseg p16c54 5|1|the image has a word at 0x204, $refused"
  "hdl/gpsim-trace.sh|$sevenseg p16c54 5|1|the image has a word at 0x204, $refused"
  "hdl/lockstep.sh|$sevenseg p16c54 5|1|the image has a word at 0x204, $refused"
  "hdl/sim/coverage.sh|$sevenseg p16c54 5|1|the image has a word at 0x204, $refused"
  "hdl/fpga/build.sh|$sevenseg p16c54 $work/out|1|the image has a word at 0x204, $refused"
  "hdl/fpga/compare.sh|$sevenseg p16c54 5|1|the image has a word at 0x204, $refused"
  "hdl/fpga/reprogram.sh|$work/build $sevenseg|1|the image has a word at 0x204, $refused"
  "hdl/trace.sh|$work/f84.hex p16c54 5|1|$wide"
  "hdl/lockstep.sh|$work/f84.hex p16c54 5|1|$wide"
  "hdl/fpga/build.sh|$work/f84.hex p16c54 $work/out|1|$wide"
  "hdl/trace.sh|$counter p12f509 5|0|the image fills 0x1FF, the reset vector of a 512-word part, but not 0x3FF, p12f509's"
  "hdl/gpsim-trace.sh|$counter p16c56 5|0|the image fills 0x1FF, the reset vector of a 512-word part, but not 0x3FF, p16c56's"
  "hdl/trace.sh|$root/examples/counter.asm p16c54 5|0|the image has no program word (is it an Intel HEX file?)"
)
status=0
for case in "${cases[@]}"; do
  IFS='|' read -r command words want message <<<"$case"
  read -ra args <<<"$words"
  got=0
  # with a config word of its own the warning is the only line
  "$root/$command" "${args[@]}" >"$work/out.txt" 2>"$work/err" || got=$?
  grep -v "has no config word" "$work/err" >"$work/said" || true
  if [ "$got" != "$want" ] || ! grep -qF -- "$message" "$work/said" || [ "$(wc -l <"$work/said")" -ne 1 ]; then
    echo "FAIL: $command $words: status $got (want $want), said: $(cat "$work/err")"
    status=1
  fi
  if [ "$want" = 1 ] && [ -e "$work/out" ]; then
    echo "FAIL: $command $words: wrote $work/out"
    status=1
  fi
done
exit $status
