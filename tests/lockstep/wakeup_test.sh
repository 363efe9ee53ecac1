#!/usr/bin/env bash
# Wake-up on pin change against gpsim, on every part gpsim has with the
# wake-up: tests/lockstep/wakeup.asm sleeps with the wake-up on.
#
#   wakeup_test.sh MORVELIN FLAVOUR [--early-fetch]
#
# The cases, each a header line in the output:
# - a change on a pin without the wake-up must not wake the part, a change
#   on a wake-up pin must, rising or falling (each part takes another pin
#   and edge), twice: gpsim runs out of its trace's sight after each
#   wake-up, so hdl/lockstep.sh checks the core's wake-up line, gives gpsim
#   the core's state and goes on, to the sleep that nothing ends; after the
#   second wake-up the program has kept STATUS with GPWUF = TO = 1, PD = 0,
#   and counted three resets;
# - a change in the cycle right after SLEEP's (cycle 9) wakes it at once;
# - with the pull-ups on, the wake-up pin let go and driven 1 by turns is
#   no change of its level and must not wake the part (gpsim would, where
#   a drive passed through another level within its cycle), and driven 0
#   it must;
# - a line that differs right after a wake-up fails with status 1, once.
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# The parts, each with the wake-up pin and edge it takes by turns.
turn=0 runs=()
for part in $(gpsim_parts); do
  part_facts facts "$part"
  [ "${facts[pullups6]}" != 00 ] || continue
  IFS=, read -r _ port6 _ <<<"${facts[ports]}"
  wake=$((16#${facts[pullups6]})) pins=()
  for bit in 0 1 2 3 4 5 6 7; do
    (( wake >> bit & 1 )) && pins+=("$port6$bit")
  done
  runs+=("$part ${pins[turn % ${#pins[@]}]} $((turn % 2))")
  turn=$((turn + 1))
done

# Assembles wakeup.asm for a part, the pull-ups off or as OPTIONS says;
# sets port6 and other, a pin without the wake-up.
wakeup() {  # part [OPTIONS]
  local all wake
  part_facts facts "$1"
  IFS=, read -r _ port6 _ <<<"${facts[ports]}"
  all=$((16#${facts[pins6]})) wake=$((16#${facts[pullups6]})) other=0
  while (( ((all & ~wake) >> other & 1) == 0 )); do other=$((other + 1)); done
  assemble -p "${facts[processor]}" -D CONFIG="0x${facts[config]}" \
    -D VECTOR="$(printf 0x%x $((facts[words] - 1)))" -D OPTIONS="${2:-0x5f}" -o "$work/$1.hex" \
    "$root/tests/lockstep/wakeup.asm"
}

case_header "no wake-up from another pin; a wake-up from the wake-up pin, twice"
for run in "${runs[@]}"; do
  read -r part pin edge <<<"$run"
  wakeup "$part"
  {
    echo cycle,pin,level
    echo "0,$pin,$((1 - edge))"
    echo "15,$port6$other,1"
    echo "30,$pin,$edge"
    echo "60,$pin,$((1 - edge))"
  } >"$work/$part.csv"
  lockstep --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 40 | tee "$work/out"
  grep -qE "(^40 instructions match|all 40 compared).*b at cycle 30, .*b at cycle 60" "$work/out" ||
    failed "$part ($pin, edge $edge): not both wake-ups followed to the end"
  trace --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 30 >"$work/core.csv"
  # register 0x10 (WHY) and 0x11 (RESETS) in the ram column
  python3 - "$work/core.csv" "$((2 * (16 - 16#${facts[first_ram]})))" <<'EOF_CHECK' ||
import csv, sys
last = list(csv.DictReader(open(sys.argv[1])))[-1]
at = int(sys.argv[2])
why, resets = int(last["ram"][at:at + 2], 16), int(last["ram"][at + 2:at + 4], 16)
# GPWUF, TO = 1, PD = 0 (STATUS bits 7, 4, 3)
sys.exit(0 if why & 0x98 == 0x90 and resets == 3 else 1)
EOF_CHECK
    failed "$part ($pin, edge $edge): after two wake-ups the program kept $(tail -n 1 "$work/core.csv")"
done

case_header "a change in the cycle right after SLEEP's wakes the part at once"
for run in "${runs[@]}"; do
  read -r part pin edge <<<"$run"
  wakeup "$part"
  printf 'cycle,pin,level\n0,%s,%s\n10,%s,%s\n' "$pin" $((1 - edge)) "$pin" "$edge" >"$work/next.csv"
  lockstep --stimulus "$work/next.csv" "$work/$part.hex" "$part" 12 | tee "$work/out"
  grep -qF "b at cycle 10" "$work/out" || failed "$part: no wake-up in the cycle after SLEEP"
done

case_header "with the pull-ups on, a pin let go and driven 1 wakes nothing; driven 0 wakes"
for run in "${runs[@]}"; do
  read -r part pin _ <<<"$run"
  wakeup "$part" 0x1f
  printf 'cycle,pin,level\n0,%s,z\n15,%s,1\n25,%s,z\n35,%s,1\n50,%s,0\n' \
    "$pin" "$pin" "$pin" "$pin" "$pin" >"$work/same.csv"
  lockstep --stimulus "$work/same.csv" "$work/$part.hex" "$part" 20 | tee "$work/out"
  grep -qE "^20 instructions match .* departed [0-9]+ times \(b at cycle 50," "$work/out" ||
    failed "$part ($pin): not woken at cycle 50 alone"
done
case_header "a line that differs right after a wake-up fails, once"
# the 10F202 copies W to OSCCAL after the wake-up: FOSC4 on, GP2 reads 1 in
# the core and 0 in gpsim, which no departure follows (hdl/sim/README.md)
cat >"$work/fosc4.asm" <<'EOF_FOSC4'
        processor 10f202
        __config 0xfeb          ; the watchdog and MCLR off
        org     0
        movwf   5               ; OSCCAL from W: 0 after power-on, 0x0b after the wake-up
        movlw   0x0b            ; wake-up on change, pull-ups on
        option
        movf    6, w
        sleep
        end
EOF_FOSC4
assemble -o "$work/fosc4.hex" "$work/fosc4.asm"
printf 'cycle,pin,level\n100,GP3,0\n' >"$work/fosc4.csv"
got=0
timeout 60 "$root/hdl/lockstep.sh" --fast --stimulus "$work/fosc4.csv" "$work/fosc4.hex" p10f202 8 \
  >"$work/out" 2>&1 || got=$?
if [ $got != 1 ] || ! grep -q "instruction 8 (pc 000, opcode 025) differs in r6" "$work/out"; then
  failed "p10f202: status $got after the wake-up, said: $(tail -n 3 "$work/out")"
fi
exit $status
