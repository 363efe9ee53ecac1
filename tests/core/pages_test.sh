#!/usr/bin/env bash
# Runs a paging check (examples/pages.HEX: calls, gotos and computed jumps
# across the four pages of a PIC16C57; pages2.HEX: the same across the two
# of a PIC16C56) on the bundled core as PART and requires its pass code:
# the program ends with SLEEP after writing A5 to port B, or E0 plus the
# step that failed.
#
#   pages_test.sh MORVELIN FLAVOUR PART IMAGE
set -euo pipefail
export MORVELIN=$1
flavour=$2 part=$3 image=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=1000

trace=$("$root/hdl/trace.sh" --both "$image" "$part" $limit "$flavour")
last=$(tail -n 1 <<<"$trace")
ran=$(cut -d, -f1 <<<"$last")
portb=$(cut -d, -f10 <<<"$last")
if [ "$ran" -ge $limit ]; then
  echo "FAIL: no SLEEP within $limit instructions; last: $last"
  exit 1
fi
if [ "$portb" != a5 ]; then
  echo "FAIL: port B shows $portb after $ran instructions (e0 + the failed step)"
  exit 1
fi
echo "pass: port B shows a5 after $ran instructions"
