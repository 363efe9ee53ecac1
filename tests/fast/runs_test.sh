#!/usr/bin/env bash
# The compiled core's options against GHDL: with --both, every Kth line
# and the last (a stimulus still to come after the last line, a sleep that
# ends the run, N = 10^9), and a full 2048-word program on the 16C57;
# --from C must print GHDL's lines from cycle C on, with their mnemonics
# and a listing's labels, --checkpoint K the
# state of GHDL's trace at the first instruction boundary at or after
# every Kth cycle, and --wave a VCD file of the run.
#
#   runs_test.sh MORVELIN
set -euo pipefail
# shellcheck source=../lockstep/common.sh
source "$(dirname "$0")/../lockstep/common.sh"
trace=$root/hdl/trace.sh
counter=$root/examples/counter.HEX

# wakeup.asm sleeps with the wake-up on: a change on GP2 does not wake it,
# GP4 after the sleep neither, so the run ends with a change after its
# last line; one on GP0 does. watchdog.asm sleeps until the watchdog ends
# each sleep.
gpasm -q -p p12f508 -D CONFIG=0xfea -D VECTOR=0x1ff -D OPTIONS=0x5f -o "$work/wakeup.hex" \
  "$root/tests/lockstep/wakeup.asm"
gpasm -q -p p12f509 -D CONFIG=0xfee -D PS=0 -D SLEEPS=1 -D OPTIONS=0 -D OSCCAL=0 -D T0CS=0 -o "$work/watchdog.hex" \
  "$root/tests/lockstep/watchdog.asm"
python3 "$root/bench/full_program.py" 1 straight "$work/full.hex"
printf 'cycle,pin,level\n15,gpio2,1\n40,gpio2,0\n60,gpio4,1\n' >"$work/still.csv"
printf 'cycle,pin,level\n15,gpio2,1\n30,gpio0,1\n60,gpio0,0\n90,gpio4,1\n' >"$work/wakes.csv"

# trace.sh's arguments, run with --both
runs=(
  "--every 100 $counter p16c54 3333"
  "--every 3 --stimulus $work/still.csv $work/wakeup.hex p12f508 30 stdlogic"
  "--every 4 --stimulus $work/wakes.csv $work/wakeup.hex p12f508 30"
  "--every 9 $work/watchdog.hex p12f509 50"
  "--every 100000000 $work/wakeup.hex p12f508 1000000000"
  "$work/full.hex p16c57 3000 stdlogic"
)
for run in "${runs[@]}"; do
  read -ra args <<<"$run"
  "$trace" --both "${args[@]}" >/dev/null || { echo "FAIL: trace.sh --both $run"; status=1; }
done

"$trace" "$counter" p16c54 3000 >"$work/ghdl.csv"
"$trace" --fast --from 2001 "$counter" p16c54 3000 >"$work/from.csv"
if ! awk -F, 'NR == 1 || $2 >= 2001' "$work/ghdl.csv" | cmp -s - "$work/from.csv"; then
  echo "FAIL: --from 2001 is not GHDL's trace from cycle 2001 on (an instruction starts there)"
  status=1
fi
# the words the compiled core writes itself, the mnemonics and a listing's
# labels, as words.py adds them to GHDL's trace
gpasm -q -o "$work/counter.hex" "$root/examples/counter.asm"
"$trace" --listing "$work/counter.lst" "$work/counter.hex" p16c54 300 >"$work/labels.csv"
if ! "$trace" --fast --listing "$work/counter.lst" "$work/counter.hex" p16c54 300 |
    cmp -s - "$work/labels.csv"; then
  echo "FAIL: --fast --listing: the words are not those of GHDL's trace"
  status=1
fi
# Record m: n, then the cycle, pc and opcode of line n + 1, the first to
# start at or after cycle 700 m, and the state of line n (a record has no
# mnemonic).
"$trace" --fast --checkpoint 700 "$counter" p16c54 4000 >"$work/checkpoints.csv"
cut -d, -f1-16 "$work/ghdl.csv" >"$work/states.csv"
if ! awk -F, -v OFS=, 'NR == 1 { print; next }
    { line[++n] = $0; cycle[n] = $2; head[n] = $2 "," $3 "," $4
      state[n] = substr($0, length($1 $2 $3 $4) + 5) }
    END { for (i = 2; i <= n; i++)
            if (cycle[i] >= mark + 700 && cycle[i] <= 4000) {
              mark = cycle[i] - cycle[i] % 700
              print i - 1, head[i], state[i - 1] } }' "$work/states.csv" |
    cmp -s - "$work/checkpoints.csv"; then
  echo "FAIL: --checkpoint 700 is not the state of GHDL's trace every 700 cycles"
  status=1
fi
[ "$(wc -l <"$work/checkpoints.csv")" -gt 5 ] || { echo "FAIL: too few checkpoints"; status=1; }

"$trace" --fast --wave "$work/run.vcd" "$counter" p16c54 20 >"$work/wave.csv"
last=$(tail -n 1 "$work/wave.csv" | cut -d, -f2)
# shellcheck disable=SC2016  # the VCD's own $var, not the shell's
if ! grep -q '\$var .* w \[7:0\]' "$work/run.vcd" ||
   [ "$(grep '^#' "$work/run.vcd" | tail -n 1 | tr -d '#')" -lt $((11 * last)) ]; then
  echo "FAIL: the VCD file does not show W over the $last cycles of the run"
  status=1
fi
exit $status
