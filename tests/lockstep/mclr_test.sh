#!/usr/bin/env bash
# MCLR pressed while running and while asleep (tests/lockstep/mclr.asm;
# MCLR is the 16C5x's pin of its own, GP3/RB3 elsewhere with the config
# word's MCLRE bit set).
#
#   mclr_test.sh MORVELIN FLAVOUR [--early-fetch]
#
# The cases, each a header line in the output:
# - against gpsim, on every part gpsim has with an MCLR port pin, pressed
#   in sleep and while running (cycles 20 to 29): gpsim restarts while MCLR
#   is still low, so hdl/lockstep.sh checks the core's first line after the
#   release, gives gpsim the core's state and goes on;
# - the core's trace on every part, pressed in sleep (cycles 20 to 29) and
#   then while running (50 to 59): no instruction starts while MCLR is low,
#   the reset vector's instruction starts as it rises, with TO = 1 and
#   PD = 0 after the sleep and both 1 after running;
# - the release starts the watchdog again: a program that never clears it
#   (tests/lockstep/poweron.asm) at 1:128 of a 32,768 Hz part's period
#   (18,874 cycles) is reset 18,874 cycles after the release at 30, on a
#   part of each kind;
# - MCLR pressed in sleep on a 12F508 whose OSCCAL write changed gpsim's
#   clock, the watchdog ending each sleep at the data sheets' period.
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# Sets config (hex) to the part's config word with MCLR on, and pin to its
# MCLR pin's name, for the part whose facts are read.
mclr_on() {
  config=${facts[config]} pin=mclr
  if [ "${facts[mclre]}" != - ]; then
    config=$(printf %x $((16#$config | 16#${facts[mclre]})))
    pin=$(python3 "$root/hdl/lib/parts.py" pins "${facts[part]}" | awk '$2 == "6.3" { print $1 }')
  fi
}

case_header "against gpsim, pressed in sleep and while running"
for part in $(gpsim_parts); do
  part_facts facts "$part"
  [ "${facts[mclre]}" != - ] || continue
  mclr_on
  printf 'cycle,pin,level\n20,%s,0\n30,%s,1\n' "$pin" "$pin" >"$work/once.csv"
  for sleeps in 0 1; do
    assemble -p "${facts[processor]}" -D CONFIG="0x$config" -D SLEEPS=$sleeps -o "$work/$part-$sleeps.hex" \
      "$root/tests/lockstep/mclr.asm"
    lockstep --stimulus "$work/once.csv" "$work/$part-$sleeps.hex" "$part" 40
  done
done

case_header "the core's trace: nothing runs while MCLR is low, the reset vector as it rises"
for part in $(part_names); do
  part_facts facts "$part"
  mclr_on
  assemble -p "${facts[processor]}" -D CONFIG="0x$config" -D SLEEPS=1 -o "$work/$part.hex" \
    "$root/tests/lockstep/mclr.asm"
  printf 'cycle,pin,level\n20,%s,0\n30,%s,1\n50,%s,0\n60,%s,1\n' "$pin" "$pin" "$pin" "$pin" \
    >"$work/twice.csv"
  trace --stimulus "$work/twice.csv" "$work/$part.hex" "$part" 40 >"$work/core.csv"
  python3 - "$work/core.csv" "$part" "$((facts[words] - 1))" <<'EOF_CHECK' || failed "$part"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
part, vector = sys.argv[2], int(sys.argv[3])
low = [row for row in rows if 20 <= int(row["cycle"]) < 30 or 50 <= int(row["cycle"]) < 60]
for row in low:
    print(f"{part}: an instruction starts while MCLR is low: {','.join(row.values())}")
# TO, PD: STATUS bits 4 and 3
flags = {int(row["cycle"]): (int(row["status"], 16) >> 4 & 1, int(row["status"], 16) >> 3 & 1)
         for row in rows if int(row["pc"], 16) == vector}
wrong = [cycle for cycle, want in ((30, (1, 0)), (60, (1, 1))) if flags.get(cycle) != want]
for cycle in wrong:
    print(f"{part}: at cycle {cycle} no reset vector's line with TO, PD as the release leaves "
          f"them: {flags.get(cycle)}")
sys.exit(1 if low or wrong else 0)
EOF_CHECK
done

case_header "the release starts the watchdog again"
for part in "${kinds[@]}"; do
  part_facts facts "$part"
  mclr_on
  assemble -p "${facts[processor]}" -D CONFIG="$(printf 0x%x $((16#$config | 16#${facts[wdte]})))" \
    -o "$work/poweron.hex" "$root/tests/lockstep/poweron.asm"
  printf 'cycle,pin,level\n20,%s,0\n30,%s,1\n' "$pin" "$pin" >"$work/press.csv"
  trace --fosc 32768 --stimulus "$work/press.csv" "$work/poweron.hex" "$part" 12700 >"$work/core.csv"
  IFS=, read -r _ _ at _ _ _ bits _ < <(grep "^[0-9]*,18904," "$work/core.csv" || true)
  if [ "${at:-}" != "$(printf %03x $((facts[words] - 1)))" ] || (( 16#${bits:-10} & 0x10 )); then
    failed "$part: no watchdog reset at cycle 18904, 18,874 after MCLR's release"
  fi
done
case_header "MCLR pressed in sleep on a 12F508 whose OSCCAL write changed gpsim's clock"
# the watchdog ends each sleep at 1:4, at the data sheets' period, where
# gpsim's clock wakes it later (departures a and o at once)
cat >"$work/osccal.asm" <<'EOF_OSCCAL'
        processor 12f508
        __config 0xffe          ; the watchdog and MCLR on
        org     0
        movwf   5               ; OSCCAL, from W: 0
        movlw   0xca            ; no wake-up on change, the watchdog 1:4
        option
        sleep
        end
EOF_OSCCAL
assemble -o "$work/osccal.hex" "$work/osccal.asm"
printf 'time,pin,level\n10ms,GP3,0\n10.5ms,gp3,1\n' >"$work/osccal.csv"
lockstep --stimulus "$work/osccal.csv" "$work/osccal.hex" p12f508 12 | tee "$work/out"
grep -qE "^12 instructions match .*e at cycle 10500, a at cycle" "$work/out" ||
  failed "p12f508: the timeout in sleep after OSCCAL's write not followed"
exit $status
