#!/usr/bin/env bash
# The compiled core against gpsim at checkpoints (hdl/lockstep.sh --fast
# --checkpoint), over 10^7 cycles: tests/lockstep/watchdog.asm resetting
# a running program as TMR0 counts (12F509, a reset every 18,000 cycles)
# and sleeping until the watchdog ends each sleep (10F202, TMR0 on
# T0CKI), resetting it at 1:128 at Fosc 4,001,776 Hz and 4,001,764 Hz
# (18,007.992 and 18,007.938 cycles at 1:1, whose thousandths add 126 and
# 120 cycles at 1:128, each just below and just above a whole number: a
# period rounded any other way is a cycle off), and a random program
# (tests/lockstep/random_program.py); then
# inputs.asm with 300 presses from a stimulus file; and the sleep on the
# 12F509, where gpsim goes on after the SLEEP: the comparison must end
# there with status 0, naming that departure; and wakeup.asm woken on pin
# change in the very cycles of two checkpoints, then asleep for good (the
# core keeps GPWUF, gpsim's SLEEP clears it): compared to the end; a
# 16C54 whose port latch each watchdog reset keeps, and one that counts on
# port B through its watchdog resets.
#
#   checkpoint_test.sh MORVELIN
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
lockstep=("$root/hdl/lockstep.sh" --fast --checkpoint)

watchdog() {  # part, config word, sleeps, T0CS, image, [PS]
  gpasm -q -p "$1" -D CONFIG="$2" -D PS="${6:-0}" -D SLEEPS="$3" -D OPTIONS=0 -D OSCCAL=0 -D T0CS="$4" -o "$5" \
    "$root/tests/lockstep/watchdog.asm"
}
watchdog p12f509 0xfee 0 0 "$work/running.hex"
watchdog p10f202 0xfef 1 1 "$work/sleeping.hex"
watchdog p12f509 0xfee 1 0 "$work/departs.hex"
watchdog p12f509 0xfee 0 0 "$work/slow.hex" 7
python3 "$root/tests/lockstep/random_program.py" 1 p16f505 >"$work/random.asm"
gpasm -q -a inhx8m -o "$work/random.hex" "$work/random.asm"
gpasm -q -p p12c509 -D CONFIG=0x0fea -D PORT7=0 -o "$work/inputs.hex" "$root/tests/lockstep/inputs.asm"
{
  echo cycle,pin,level
  for ((press = 1; press <= 300; press++)); do
    echo "$((press * 3000 + press % 7)),gpio0,1"
    echo "$((press * 3000 + 1500)),gpio0,0"
  done
} >"$work/presses.csv"
# wake-ups on change in the cycles of checkpoints, then a sleep for good
gpasm -q -p p12f509 -D CONFIG=0xfea -D VECTOR=0x3ff -D OPTIONS=0x5f -o "$work/wakeup.hex" \
  "$root/tests/lockstep/wakeup.asm"
printf 'cycle,pin,level\n10000,gpio0,1\n20000,gpio0,0\n' >"$work/wakes.csv"
# port B's latch written once, kept by each watchdog reset, which gpsim's
# 16C54 lacks: gpsim is given the core's latch there
cat >"$work/latch.asm" <<'EOF_LATCH'
        processor 16c54
        __config 0xfff
        org     0
        movlw   0x08            ; the prescaler on the watchdog, 1:1
        option
        clrw
        tris    6
        btfss   3, 4            ; after a timeout, the latch as it was
        goto    loop
        movlw   0x5a
        movwf   6
loop    goto    loop
        end
EOF_LATCH
gpasm -q -o "$work/latch.hex" "$work/latch.asm"
# a 16C54 counting on port B, reset by each watchdog timeout: the stretch
# line by line after a checkpoint where gpsim was given the core's state
# starts where gpsim's TMR0 holds a cycle longer (departure g)
cat >"$work/count.asm" <<'EOF_COUNT'
        processor 16c54
        org     0
        movlw   0x08            ; the prescaler on the watchdog, 1:1
        option
        clrw
        tris    6
loop    incf    0x08, f
        movf    0x08, w
        movwf   6
        goto    loop
        end
EOF_COUNT
gpasm -q -o "$work/count.hex" "$work/count.asm"

# arguments | what standard output must say
runs=(
  "10000 $work/running.hex p12f509 10000000|1000 checkpoints match"
  "10000 $work/sleeping.hex p10f202 10000000|checkpoints match"
  "10000 --fosc 4001776 $work/slow.hex p12f509 10000000|1000 checkpoints match"
  "10000 --fosc 4001764 $work/slow.hex p12f509 10000000|1000 checkpoints match"
  "10000 $work/random.hex p16f505 10000000 stdlogic|1000 checkpoints match"
  "1000 --stimulus $work/presses.csv $work/inputs.hex p12c509 1000000|1000 checkpoints match"
  "10000 $work/departs.hex p12f509 1000000|gpsim departed 56 times (a at cycle 18010, a at cycle 36020,"
  "10000 --stimulus $work/wakes.csv $work/wakeup.hex p12f509 100000|the part sleeps with nothing left to wake it: all 100000 cycles compared"
  "10000 $work/latch.hex p16c54 60000|gpsim departed 3 times (c at cycle"
  "10000 $work/count.hex p16c54 200000|20 checkpoints match"
)
for run in "${runs[@]}"; do
  read -ra args <<<"${run%%|*}"
  if ! "${lockstep[@]}" "${args[@]}" >"$work/out" || ! grep -qF "${run#*|}" "$work/out"; then
    echo "FAIL: lockstep.sh --fast --checkpoint ${run%%|*}: $(cat "$work/out")" >&2
    status=1
  fi
done
exit $status
