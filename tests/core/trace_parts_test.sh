#!/usr/bin/env bash
# hdl/trace.sh runs every part it names, in both ROM flavours: the first
# instruction is the one at the part's last program word (here a NOP: an
# image of one word at 0, without a config word), then PC wraps to 0; FSR
# reads its missing bits as ones.
#
#   trace_parts_test.sh MORVELIN
set -euo pipefail
export MORVELIN=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image=$work/nop.hex
printf ':020000000000FE\n:00000001FF\n' >"$image"

# part | pc of the first two instructions | FSR after reset
cases=(
  "p10f200|0ff 000|e0"
  "p10f202|1ff 000|e0"
  "p12c508|1ff 000|e0"
  "p12c508a|1ff 000|e0"
  "p12c509|3ff 000|c0"
  "p12c509a|3ff 000|c0"
  "p12f508|1ff 000|e0"
  "p12f509|3ff 000|c0"
  "p16c54|1ff 000|e0"
  "p16c55|1ff 000|e0"
  "p16c56|3ff 000|e0"
  "p16c57|7ff 000|80"
  "p16f54|1ff 000|e0"
  "p16f57|7ff 000|80"
  "p16f505|3ff 000|80"
)
status=0
for case in "${cases[@]}"; do
  IFS='|' read -r part pcs fsr <<<"$case"
  for flavour in viewlogic stdlogic; do
    trace=$("$root/hdl/trace.sh" --both "$image" "$part" 2 "$flavour" 2>/dev/null)
    got_pcs=$(tail -n +2 <<<"$trace" | cut -d, -f3 | tr '\n' ' ')
    got_fsr=$(sed -n 2p <<<"$trace" | cut -d, -f8)
    if [ "$got_pcs" != "$pcs " ] || [ "$got_fsr" != "$fsr" ]; then
      echo "FAIL: $part $flavour: pc $got_pcs(want $pcs), fsr $got_fsr (want $fsr)"
      status=1
    fi
  done
done
exit $status
