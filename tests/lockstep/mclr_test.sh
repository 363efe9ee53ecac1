#!/usr/bin/env bash
# MCLR pressed while running and while asleep. Against gpsim on every part
# gpsim has where the config word makes GP3/RB3 the MCLR pin: gpsim
# restarts while MCLR is still low, so hdl/lockstep.sh checks the core's
# first line after the release and ends there. On every part, the 16C5x
# with their MCLR pin of its own too, the core's trace of
# tests/lockstep/mclr.asm, pressed in sleep (cycles 20 to 29) and then
# while running (50 to 59): no instruction starts while MCLR is low, the
# reset vector's instruction starts as it rises, with TO = 1 and PD = 0
# after the sleep and both 1 after running; and the release starts the
# watchdog again (tests/lockstep/poweron.asm, on a part of each kind).
#
#   mclr_test.sh MORVELIN FLAVOUR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

for part in $(part_names); do
  part_facts facts "$part"
  processor=${facts[processor]} config=${facts[config]} mclre=${facts[mclre]}
  gpsim=${facts[gpsim]} vector=$((facts[words] - 1))
  IFS=, read -r _ port6 _ <<<"${facts[ports]}"
  pin=mclr
  if [ "$mclre" != - ]; then
    config=$(printf %x $((16#$config | 16#$mclre)))
    pin=${port6}3
  fi
  for sleeps in 0 1; do
    assemble -p "$processor" -D CONFIG="0x$config" -D SLEEPS=$sleeps -o "$work/$part-$sleeps.hex" \
      "$root/tests/lockstep/mclr.asm"
  done
  printf 'cycle,pin,level\n20,%s,0\n30,%s,1\n' "$pin" "$pin" >"$work/once.csv"
  if [ "$pin" != mclr ] && [ "$gpsim" != - ]; then
    for sleeps in 0 1; do
      "$root/hdl/lockstep.sh" --both "${fetch[@]}" --stimulus "$work/once.csv" "$work/$part-$sleeps.hex" "$part" 40 \
        "$flavour" || status=1
    done
  fi

  printf '50,%s,0\n60,%s,1\n' "$pin" "$pin" >>"$work/once.csv"
  "$root/hdl/trace.sh" --both "${fetch[@]}" --stimulus "$work/once.csv" "$work/$part-1.hex" "$part" 40 "$flavour" \
    >"$work/core.csv"
  awk -F, -v vector="$vector" -v part="$part" 'NR == 1 { next }
    function bad(why) { print "FAIL: " part ": " why ": " $0 > "/dev/stderr"; failed = 1; exit }
    ($2 >= 20 && $2 < 30) || ($2 >= 50 && $2 < 60) { bad("an instruction starts while MCLR is low") }
    $2 == 30 || $2 == 60 {
      seen++
      # TO and PD: the high digit of STATUS has TO in bit 0, PD is bit 3
      flags = (index("0123456789abcdef", substr($7, 1, 1)) - 1) % 2 \
        (index("0123456789abcdef", substr($7, 2, 1)) - 1 >= 8)
      if (sprintf("%03x", vector) != $3) bad("not the reset vector")
      if (flags != ($2 == 30 ? "10" : "11")) bad("TO, PD " flags " after the release")
    }
    END { if (!failed && seen != 2) { print "FAIL: " part ": no line at cycles 30 and 60" > "/dev/stderr"; exit 1 }
          exit failed }' "$work/core.csv" || status=1

  # The release starts the watchdog again, as if in the cycle before: a
  # program that never clears it, at 1:128 of a 32,768 Hz part's period
  # (18,874 cycles), is reset 18,874 cycles after the release at 30, on a
  # part of each kind.
  [[ $part =~ ^(p10f200|p12f509|p16c54|p16f505)$ ]] || continue
  assemble -p "$processor" -D CONFIG="$(printf 0x%x $((16#$config | 16#${facts[wdte]})))" \
    -o "$work/poweron.hex" "$root/tests/lockstep/poweron.asm"
  printf 'cycle,pin,level\n20,%s,0\n30,%s,1\n' "$pin" "$pin" >"$work/press.csv"
  "$root/hdl/trace.sh" --both "${fetch[@]}" --fosc 32768 --stimulus "$work/press.csv" "$work/poweron.hex" "$part" \
    12700 "$flavour" >"$work/core.csv"
  IFS=, read -r _ _ at _ _ _ bits _ < <(grep "^[0-9]*,18904," "$work/core.csv" || true)
  if [ "${at:-}" != "$(printf %03x "$vector")" ] || (( 16#${bits:-10} & 0x10 )); then
    echo "FAIL: $part: no watchdog reset at cycle 18904, 18,874 after MCLR's release" >&2
    status=1
  fi
done
exit $status
