#!/usr/bin/env bash
# The lockstep follows gpsim's departures to the end, and a difference after
# one fails it. A program on the 12F509 wakes on a pin change at cycle 100
# (gpsim runs out of its trace's sight there: departure b), then loops
# without clearing the watchdog until it times out (gpsim keeps GPWUF at
# that reset: departure f), and sleeps again.
#
#   departed_test.sh MORVELIN
#
# The cases, each a header line in the output:
# - the core as it is, the watchdog at 1:1: both departures followed, to
#   the end, line by line;
# - a copy of the core whose watchdog, after a wake-up only, starts again
#   99 cycles on, the watchdog at 1:128 (which the reset's OPTION keeps, so
#   that no OPTION write starts it again): the comparison at checkpoints
#   must fail at the timeout, 2,304,100 cycles after the wake-up, where
#   gpsim was given the core's state and the timeout is checked against
#   the data sheets (departure w).
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

cat >"$work/woken.asm" <<'EOF_PROGRAM'
        processor 12F509
        __config 0xfee          ; the watchdog on, MCLR off
        org     0
        movlw   OPTIONS         ; wake-up on, pull-ups off, T0CS = 0
        option
        btfsc   3, 7            ; GPWUF: after the wake-up, loop
        goto    loop
        movf    6, w
        sleep
loop    goto    loop
        end
EOF_PROGRAM
printf 'cycle,pin,level\n0,gp0,0\n100,gp0,1\n' >"$work/press.csv"

case_header "the core as it is: both departures followed to the end"
assemble -D OPTIONS=0x48 -o "$work/woken.hex" "$work/woken.asm"
"$root/hdl/lockstep.sh" --stimulus "$work/press.csv" "$work/woken.hex" p12f509 9200 | tee "$work/out" ||
  failed "lockstep.sh on the core as it is"
grep -qE "^9200 instructions match .*b at cycle 100, f at cycle 18102" "$work/out" ||
  failed "not both departures followed"

case_header "a copy whose watchdog starts again wrongly after a wake-up must fail"
assemble -D OPTIONS=0x4f -o "$work/woken.hex" "$work/woken.asm"
mkdir "$work/copy"
cp -r "$root/hdl" "$work/copy/hdl"
sed -i "s/count <= to_unsigned(1, cycles'length);/count <= to_unsigned(100, cycles'length);/" \
  "$work/copy/hdl/core/pic12_control.vhd"
! cmp -s "$root/hdl/core/pic12_control.vhd" "$work/copy/hdl/core/pic12_control.vhd" ||
  failed "the change to the copy of the core no longer applies"
# the copy's compiled core in a cache of its own
for hdl in "$root/hdl" "$work/copy/hdl"; do
  got=0 cache=${MORVELIN_CACHE:-}
  [ "$hdl" = "$root/hdl" ] || cache=$work/cache
  MORVELIN_CACHE=$cache "$hdl/lockstep.sh" --fast --checkpoint 10000 --stimulus "$work/press.csv" \
    "$work/woken.hex" p12f509 2400000 >"$work/out" 2>"$work/err" || got=$?
  cat "$work/out" "$work/err"
  if [ "$hdl" = "$root/hdl" ] && [ $got != 0 ]; then
    failed "the core as it is fails"
  elif [ "$hdl" != "$root/hdl" ] && { [ $got != 1 ] || ! grep -q "must start at the reset vector" "$work/err"; }; then
    failed "lockstep.sh does not fail the broken copy at its timeout"
  fi
done
exit $status
