#!/usr/bin/env bash
# hdl/formal/prove.sh with the arguments given must pass every check it
# runs, COUNT of them, and end with its summary line.
#
#   prove_test.sh COUNT PROVE_ARGUMENTS...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
count=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$root/hdl/formal/prove.sh" "$@" | tee "$out"
last=$(tail -n 1 "$out")
if ! [[ $last =~ ^prove:\ $count\ checks\ hold\ on\ .*\ at\ depth\ [0-9]+\ in\ [0-9.]+\ s$ ]]; then
  echo "FAIL: the last line is not 'prove: $count checks hold on ... at depth K in S s': $last"
  exit 1
fi
