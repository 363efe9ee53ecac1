#!/usr/bin/env bash
# The compiled core follows the VHDL: in a copy of hdl/ with its own
# cache, a change to a core source (the carry flag set at power-on) must
# build the core again, not run the one cached before, and give GHDL's
# trace of the changed source; and a compiled core whose watchdog period
# is one cycle longer than GHDL's (fast_top.vhd changed) must fail
# trace.sh --both at the reset that comes a cycle late, and the lockstep
# with gpsim at checkpoints there too, naming the instruction.
#
#   changes_test.sh MORVELIN
set -euo pipefail
# shellcheck source=../lockstep/common.sh
source "$(dirname "$0")/../lockstep/common.sh"
export MORVELIN_CACHE=$work/cache
counter=$root/examples/counter.HEX

# Replaces FROM with TO in FILE of the copy, which must hold it once.
change() {  # file, from, to
  [ "$(grep -cF -- "$2" "$work/hdl/$1")" = 1 ] || { echo "FAIL: $1 has no single '$2'"; exit 1; }
  sed -i "s/$2/$3/" "$work/hdl/$1"
}

cp -r "$root/hdl" "$work/hdl"
"$work/hdl/trace.sh" --fast "$counter" p16c54 3 >"$work/before.csv"
change core/pic12_sequencer.vhd 'flags  <= x"18";' 'flags  <= x"19";'
"$work/hdl/trace.sh" --both "$counter" p16c54 3 >"$work/after.csv" ||
  { echo "FAIL: the changed core's compiled trace is not GHDL's"; status=1; }
if cmp -s "$work/before.csv" "$work/after.csv"; then
  echo "FAIL: the trace did not change with the core's source"
  status=1
fi
[ "$(find "$MORVELIN_CACHE/fast" -name fast_core | wc -l)" = 2 ] ||
  { echo "FAIL: the changed core was not built into a folder of its own"; status=1; }

gpasm -q -p p12f509 -D CONFIG=0xfee -D PS=0 -D SLEEPS=0 -D OPTIONS=0 -D OSCCAL=0 -D T0CS=0 -o "$work/watchdog.hex" \
  "$root/tests/lockstep/watchdog.asm"
change core/pic12_sequencer.vhd 'flags  <= x"19";' 'flags  <= x"18";'
change fast/fast_top.vhd 'WDT_CYCLES => WDT_CYCLES,' 'WDT_CYCLES => WDT_CYCLES + 1,'
if "$work/hdl/trace.sh" --both "$work/watchdog.hex" p12f509 13000 >/dev/null 2>"$work/err"; then
  echo "FAIL: a compiled core with a longer watchdog period gives GHDL's trace"
  status=1
elif ! grep -q "differs from GHDL's in line" "$work/err"; then
  echo "FAIL: trace.sh --both said: $(cat "$work/err")"
  status=1
fi
if "$work/hdl/lockstep.sh" --fast --checkpoint 10000 "$work/watchdog.hex" p12f509 1000000 \
     >/dev/null 2>"$work/err"; then
  echo "FAIL: a compiled core with a longer watchdog period matches gpsim at checkpoints"
  status=1
elif ! grep -q "^lockstep.sh: instruction [0-9]* (pc [0-9a-f]*, opcode [0-9a-f]*) differs" "$work/err"; then
  echo "FAIL: lockstep.sh --fast --checkpoint said: $(cat "$work/err")"
  status=1
fi
exit $status
