#!/usr/bin/env bash
# hdl/gpsim-trace.sh refuses what it cannot trace: each case must fail with
# a message on standard error that says why.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "not a HEX file" >"$work/junk.hex"

status=0
# image|part|N|what the message must say
while IFS='|' read -r image part count message; do
  if "$root/hdl/gpsim-trace.sh" "$image" "$part" "$count" >/dev/null 2>"$work/err"; then
    echo "FAIL: gpsim-trace.sh $image $part $count succeeded" >&2
    status=1
  elif ! grep -q "$message" "$work/err"; then
    echo "FAIL: gpsim-trace.sh $image $part $count said: $(cat "$work/err")" >&2
    status=1
  fi
done <<EOF_CASES
$work/missing.hex|p16c54|10|no image file
$root/examples/counter.HEX|p16c84|10|unknown part
$root/examples/counter.HEX|p16c57|10|gpsim 0.31 has no p16c57
$root/examples/counter.HEX|p16c54|0|N must be
$root/examples/counter.HEX|p16c54|12x|N must be
$work/junk.hex|p16c54|10|cannot read
$root/examples/alu.HEX|p16c54|1417|stops after 1416 instructions
EOF_CASES
exit $status
