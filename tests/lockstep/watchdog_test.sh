#!/usr/bin/env bash
# The watchdog against gpsim, on every part gpsim has: tests/lockstep/
# watchdog.asm, built with the watchdog on, resets a running program
# without the prescaler and with it (1:2), and ends a sleep, both ways;
# built with it off, it runs past the period without a reset; OPTION
# writes that do and do not change the ratio start it again or not; after
# a write to OSCCAL the core's period stays the data sheets'; and at
# 32,768 Hz, a program that never clears it is reset first at 1:128 of
# the period that power-on started.
# gpsim resets a running 12C50x or 16F505 as the core does, so those runs
# go on past the timeout; its sleep goes on after the SLEEP there, and it
# has no watchdog on the 16C5x: there hdl/lockstep.sh checks the core's
# reset against the data sheets and ends the comparison.
#
#   watchdog_test.sh MORVELIN FLAVOUR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

for part in $(part_names); do
  part_facts facts "$part"
  [ "${facts[gpsim]}" != - ] || continue
  # the config word with the watchdog off, and WDTE
  processor=${facts[processor]} config=${facts[config]} wdte=${facts[wdte]}
  # PS SLEEPS OPTIONS OSCCAL WDTE instructions: a timeout at 1:1 (after
  # about 12,000 instructions) and at 1:2, a sleep at each ratio, the
  # watchdog started again by OPTION alone, after a write of 0 to OSCCAL,
  # which changes gpsim's clock (departure (o)), and no timeout with the
  # watchdog off
  for run in "0 0 0 0 1 13000" "1 0 0 0 1 25000" "0 1 0 0 1 12" "1 1 0 0 1 12" \
             "1 0 1 0 1 25000" "0 0 0 1 1 13000" "0 0 0 0 0 13000"; do
    read -r ps sleeps options osccal on count <<<"$run"
    # a running timeout at 1:2 on two parts, OPTION's and none with the
    # watchdog off on a part of each kind, OSCCAL's on two of the parts with
    # one
    [[ $sleeps = 1 || $ps = 0 || $options = 1 || $part =~ ^(p12c509|p16f505)$ ]] || continue
    [[ ($on = 1 && $options = 0 && $osccal = 0) || ($osccal = 1 && $part =~ ^(p10f200|p12f509)$) ||
       ($osccal = 0 && $part =~ ^(p12f509|p16c54|p16f505)$) ]] || continue
    hex=$work/$part-$ps$sleeps$options$osccal$on.hex
    assemble -p "$processor" -D CONFIG="$(printf 0x%x $((16#$config | on * 16#$wdte)))" -D PS="$ps" \
      -D SLEEPS="$sleeps" -D OPTIONS="$options" -D OSCCAL="$osccal" -D T0CS=0 -o "$hex" \
      "$root/tests/lockstep/watchdog.asm"
    "$root/hdl/lockstep.sh" --both "$hex" "$part" "$count" "$flavour" || status=1
  done
  # the first timeout after power-on, at 1:128 of a 32,768 Hz part's
  # period (147.456 cycles at 1:1), on a part of each kind
  [[ $part =~ ^(p10f200|p12f509|p16c54|p16f505)$ ]] || continue
  assemble -p "$processor" -D CONFIG="$(printf 0x%x $((16#$config | 16#$wdte)))" -o "$work/poweron.hex" \
    "$root/tests/lockstep/poweron.asm"
  "$root/hdl/lockstep.sh" --both --fosc 32768 "$work/poweron.hex" "$part" 13000 "$flavour" || status=1
done
exit $status
