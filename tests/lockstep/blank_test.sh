#!/usr/bin/env bash
# An image without a config word runs as a blank part, 0xFFF, against
# gpsim: tests/lockstep/blank.asm never clears the watchdog, which resets
# it after the watchdog's period at 1:1 (at cycle 18,003), with GP3/RB3
# the MCLR pin, high where nothing drives it; on the 16C5x, where gpsim has
# no watchdog, and the 10F200, which gpsim runs at a clock of its own,
# hdl/lockstep.sh checks the core's reset against the data sheets and goes
# on. Each script says once that the image has no config word. MCLR held
# low for good ends the core's trace, the watchdog on or not.
#
#   blank_test.sh MORVELIN FLAVOUR [--early-fetch]
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
note="the image has no config word: running with 0xFFF, as a blank part"

# part | instructions, past the reset | the cycle the reset vector's
# instruction starts in after the timeout | lockstep.sh's last line
cases=(
  "p12f509|13000|18003|13000 instructions match (p12f509, $flavour)"
  "p16f505|13000|18003|13000 instructions match (p16f505, $flavour)"
  "p10f200|13000|18003|13000 instructions match (p10f200, $flavour); gpsim departed once (o at cycle 18003), each followed as the data sheets say"
  "p16c54|13000|18003|13000 instructions match (p16c54, $flavour); gpsim departed once (c at cycle 18003), each followed as the data sheets say"
)
for case in "${cases[@]}"; do
  IFS='|' read -r part count reset want <<<"$case"
  case_header "$part: the watchdog of a blank part; MCLR low for good; the note said once"
  part_facts facts "$part"
  vector=$(printf %03x $((facts[words] - 1)))
  hex=$work/$part.hex
  assemble -p "${part#p}" -o "$hex" "$root/tests/lockstep/blank.asm"
  if ! "$root/hdl/lockstep.sh" --both "${fetch[@]}" "$hex" "$part" "$count" "$flavour" >"$work/out" 2>"$work/err"; then
    cat "$work/out" "$work/err" >&2
    status=1
  elif [ "$(cat "$work/out")" != "$want" ] || [ "$(cat "$work/err")" != "lockstep.sh: $note" ]; then
    failed "$part: lockstep.sh said: $(cat "$work/out" "$work/err")"
  fi
  # The core's own trace, compiled (lockstep.sh --both has shown it GHDL's
  # for these arguments): the watchdog's reset, TO = 0.
  "$root/hdl/trace.sh" --fast "${fetch[@]}" "$hex" "$part" "$count" "$flavour" >"$work/core.csv" 2>"$work/err"
  IFS=, read -r _ _ pc _ _ _ status_bits _ < <(grep "^[0-9]*,$reset," "$work/core.csv" || true)
  if [ "${pc:-}" != "$vector" ] || (( 16#${status_bits:-10} & 0x10 )); then
    failed "$part: no watchdog reset at cycle $reset: $(grep "^[0-9]*,$reset," "$work/core.csv")"
  fi
  # MCLR low for good holds the watchdog too: the trace ends.
  printf 'cycle,pin,level\n100,mclr,0\n' >"$work/low.csv"
  lines=$(timeout 60 "$root/hdl/trace.sh" --both "${fetch[@]}" --stimulus "$work/low.csv" "$hex" "$part" \
    "$count" "$flavour" 2>/dev/null | wc -l) || true
  if [ "$lines" -lt 2 ] || [ "$lines" -gt 100 ]; then
    failed "$part: with MCLR low for good from cycle 100 the trace has $lines lines"
  fi
  for trace in trace.sh gpsim-trace.sh; do
    [ "$trace" = trace.sh ] || "$root/hdl/$trace" "$hex" "$part" 2 >/dev/null 2>"$work/err"
    if [ "$(cat "$work/err")" != "$trace: $note" ]; then
      failed "$part: $trace said: $(cat "$work/err")"
    fi
  done
done
exit $status
