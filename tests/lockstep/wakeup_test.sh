#!/usr/bin/env bash
# Wake-up on pin change against gpsim, on every part gpsim has with the
# wake-up: tests/lockstep/wakeup.asm sleeps with the wake-up on; a change
# on a pin without it must not wake the part, a change on a wake-up pin
# must, rising or falling (each part takes another pin and edge). gpsim
# runs out of its trace's sight after the wake-up, so hdl/lockstep.sh
# ends there; the core's trace then shows the program itself: after the
# second wake-up it has kept STATUS with GPWUF = TO = 1, PD = 0, and
# counted three resets.
#
#   wakeup_test.sh MORVELIN FLAVOUR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

turn=0
for part in $(part_names); do
  part_facts facts "$part"
  if [ "${facts[gpsim]}" = - ] || [ "${facts[pullups6]}" = 00 ]; then
    continue
  fi
  processor=${facts[processor]} config=${facts[config]} first_ram=${facts[first_ram]}
  vector=$((facts[words] - 1))
  IFS=, read -r _ port6 _ <<<"${facts[ports]}"
  # port 6's pins, and the wake-up pins (the pull-ups' pins)
  all=$((16#${facts[pins6]})) wake=$((16#${facts[pullups6]}))
  # register 0x10's place in the ram column, and a pin without wake-up
  offset=$((2 * (16 - 16#$first_ram)))
  other=0
  while (( ((all & ~wake) >> other & 1) == 0 )); do other=$((other + 1)); done
  assemble -p "$processor" -D CONFIG="0x$config" -D VECTOR="$(printf 0x%x "$vector")" -o "$work/$part.hex" \
    "$root/tests/lockstep/wakeup.asm"
  pins=()
  for bit in 0 1 2 3 4 5 6 7; do
    (( wake >> bit & 1 )) && pins+=("$port6$bit")
  done
  pin=${pins[turn % ${#pins[@]}]} edge=$((turn % 2))
  turn=$((turn + 1))
  {
    echo cycle,pin,level
    echo "0,$pin,$((1 - edge))"
    echo "15,$port6$other,1"
    echo "30,$pin,$edge"
    echo "60,$pin,$((1 - edge))"
  } >"$work/$part.csv"
  "$root/hdl/lockstep.sh" --both "${fetch[@]}" --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 30 "$flavour" ||
    status=1
  # the change in the cycle right after SLEEP's (cycle 9) wakes it at once
  printf 'cycle,pin,level\n0,%s,%s\n10,%s,%s\n' "$pin" $((1 - edge)) "$pin" "$edge" >"$work/next.csv"
  "$root/hdl/lockstep.sh" --both "${fetch[@]}" --stimulus "$work/next.csv" "$work/$part.hex" "$part" 12 "$flavour" |
    grep -F '(b)' || { echo "FAIL: $part: no wake-up in the cycle after SLEEP" >&2; status=1; }

  "$root/hdl/trace.sh" --both "${fetch[@]}" --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 30 "$flavour" \
    >"$work/core.csv"
  if ! tail -n 1 "$work/core.csv" | awk -F, -v at="$offset" '{
      why = index("0123456789abcdef", substr($16, at + 1, 1)) - 1
      resets = substr($16, at + 3, 2) }
      # the high digit of STATUS: GPWUF, PA1, PA0, TO; PD is bit 3
      !(why == 9 && substr($16, at + 2, 1) ~ /[0-7]/ && resets == "03") {
        exit 1 }'; then
    echo "FAIL: $part ($pin, edge $edge): after two wake-ups the program kept" \
      "$(tail -n 1 "$work/core.csv")" >&2
    status=1
  fi
done
exit $status
