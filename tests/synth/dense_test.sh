#!/usr/bin/env bash
# A dense image, all 2048 words given (pseudo-random, from
# bench/make_hex.py), must pass hdl/synth-rom.sh's checks in at most LIMIT
# SB_LUT4 cells.
#
#   dense_test.sh MORVELIN LIMIT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
limit=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 256 records of 16 bytes: words 0 to 2047, each given once.
python3 "$here/../../bench/make_hex.py" 256 "$work/dense.HEX"
MORVELIN=$1 bash "$here/../../hdl/synth-rom.sh" "$work/dense.HEX" stdlogic | tee "$work/log"
luts=$(tail -n 1 "$work/log")
if [ "$luts" -gt "$limit" ]; then
  echo "the dense ROM took $luts SB_LUT4, more than $limit" >&2
  exit 1
fi
