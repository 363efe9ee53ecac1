#!/usr/bin/env bash
# The watchdog against gpsim: tests/lockstep/watchdog.asm, built with the
# watchdog on, resets a running program without the prescaler and with it
# (1:2), and ends a sleep, both ways, twice; built with it off,
# it runs past the period without a reset; OPTION writes that do and do not
# change the ratio start it again or not; after a write to OSCCAL the core's
# period stays the data sheets'; and at 32,768 Hz, a program that never
# clears it is reset first at 1:128 of the period that power-on started.
# Where gpsim departs (it goes on after the SLEEP on the 12C50x, 12F50x and
# 16F505, has no watchdog on the 16C5x, another clock on the 10F200 and
# after an OSCCAL write), hdl/lockstep.sh checks the core against the data
# sheets, gives gpsim the core's state and goes on: every run must compare
# all its instructions.
#
#   watchdog_test.sh MORVELIN FLAVOUR [--early-fetch]
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# what | PS SLEEPS OPTIONS OSCCAL WDTE of watchdog.asm | instructions |
# parts (all: every part gpsim has)
cases=(
  "a timeout while running, 1:1|0 0 0 0 1|13000|all"
  "a timeout while running, 1:2|1 0 0 0 1|25000|p12c509 p16f505"
  "timeouts that end sleeps, 1:1|0 1 0 0 1|25|all"
  "timeouts that end sleeps, 1:2|1 1 0 0 1|25|all"
  "OPTION writes that do and do not change the ratio|1 0 1 0 1|25000|p12f509 p16c54 p16f505"
  "the data sheets' period after a write of 0 to OSCCAL|0 0 0 1 1|13000|p10f200 p12f509"
  "no timeout with the watchdog off|0 0 0 0 0|13000|p12f509 p16c54 p16f505"
)
for case in "${cases[@]}"; do
  IFS='|' read -r what defines count chosen <<<"$case"
  read -r ps sleeps options osccal on <<<"$defines"
  case_header "$what"
  [ "$chosen" != all ] || chosen=$(gpsim_parts)
  for part in $chosen; do
    part_facts facts "$part"
    hex=$work/$part.hex
    assemble -p "${facts[processor]}" -D CONFIG="$(printf 0x%x $((16#${facts[config]} | on * 16#${facts[wdte]})))" \
      -D PS="$ps" -D SLEEPS="$sleeps" -D OPTIONS="$options" -D OSCCAL="$osccal" -D T0CS=0 -o "$hex" \
      "$root/tests/lockstep/watchdog.asm"
    lockstep "$hex" "$part" "$count" | tee "$work/out"
    grep -q "^$count instructions match" "$work/out" || failed "$part: not all $count instructions compared"
  done
done

# the first timeout after power-on, at 1:128 of a 32,768 Hz part's period
# (147.456 cycles at 1:1)
case_header "the first timeout after power-on at 1:128, at 32,768 Hz"
for part in "${kinds[@]}"; do
  part_facts facts "$part"
  assemble -p "${facts[processor]}" -D CONFIG="$(printf 0x%x $((16#${facts[config]} | 16#${facts[wdte]})))" \
    -o "$work/poweron.hex" "$root/tests/lockstep/poweron.asm"
  lockstep --fosc 32768 "$work/poweron.hex" "$part" 13000
done
exit $status
