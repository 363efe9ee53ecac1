#!/usr/bin/env bash
# Usage: tests/lockstep/random_test.sh PART N SEED...
#
# Random programs (random_program.py) for PART, assembled with gpasm, must
# run N instructions on the core exactly as in gpsim (hdl/lockstep.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 3 ] || { echo "usage: $0 PART N SEED..." >&2; exit 2; }
part=$1 count=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for seed in "$@"; do
  python3 "$here/random_program.py" "$seed" "$part" >"$work/random.asm"
  gpasm -q -a inhx8m -o "$work/random.hex" "$work/random.asm"
  if result=$("$here/../../hdl/lockstep.sh" --both "$work/random.hex" "$part" "$count"); then
    echo "seed $seed: $result"
  else
    echo "seed $seed fails; the program: python3 $here/random_program.py $seed $part" >&2
    status=1
  fi
done
exit $status
