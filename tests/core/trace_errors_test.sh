#!/usr/bin/env bash
# hdl/trace.sh refuses what it cannot run: each case must exit non-zero,
# print nothing on standard output and say why on standard error.
#
#   trace_errors_test.sh MORVELIN
set -euo pipefail
export MORVELIN=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
trace=$root/hdl/trace.sh
counter=$root/examples/counter.HEX

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf ':0400000025002D\n' >"$work/damaged.hex"

# arguments | what standard error must contain
cases=(
  "$counter p16c84 5|unknown part 'p16c84'"
  "$work/none.hex p16c54 5|no image file"
  "$work/damaged.hex p16c54 5|damaged.hex line 1: a damaged data record"
  "$counter p16c54 0|N must be a whole number from 1"
  "$counter p16c54 ten|N must be a whole number from 1"
  "$counter p16c54 -5|N must be a whole number from 1"
  "$counter p16c54 4294967297|N must be a whole number from 1"
  "$counter p16c54 1000000001|N must be a whole number from 1 to 1000000000"
  "--fast $counter p16c54 1000000001|N must be a whole number from 1 to 1000000000"
  "--every 0 $counter p16c54 5|K must be a whole number from 1"
  "--fast --checkpoint x $counter p16c54 5|K must be a whole number from 1"
  "--checkpoint 10 $counter p16c54 5|--from and --checkpoint need --fast"
  "--fast --both $counter p16c54 5|usage:"
  "--fast --wave $work/run.ghw $counter p16c54 5|the compiled core writes VCD waveforms"
  "$counter p16c54 5 verilog|unknown ROM flavour 'verilog'"
  "$counter p16c54|usage:"
)
status=0
for case in "${cases[@]}"; do
  read -ra args <<<"${case%%|*}"
  want=${case#*|}
  if "$trace" "${args[@]}" >"$work/out" 2>"$work/err"; then
    echo "FAIL (exit 0): trace.sh ${args[*]}"
    status=1
  elif [ -s "$work/out" ]; then
    echo "FAIL (standard output not empty): trace.sh ${args[*]}"
    status=1
  elif ! grep -qF -- "$want" "$work/err"; then
    echo "FAIL (no '$want' on standard error): trace.sh ${args[*]}"
    cat "$work/err"
    status=1
  fi
done
if MORVELIN=$work/none "$trace" "$counter" p16c54 5 >"$work/out" 2>"$work/err" ||
   ! grep -q "no converter" "$work/err"; then
  echo "FAIL: a missing converter is not reported"
  status=1
fi
exit $status
