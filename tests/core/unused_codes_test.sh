#!/usr/bin/env bash
# Every code no instruction uses runs as a NOP on the bundled core, on a
# part of each kind: its line of the trace holds what the line before
# does, but for TMR0, which counts. gpsim 0.31 runs 0x00D to 0x00F as a
# TRIS and 0x041 to 0x05F as CLRW: in lockstep with it, hdl/lockstep.sh
# checks the core's NOP at each of them, gives gpsim the core's state and
# goes on to the end (departure (u)).
#
#   unused_codes_test.sh MORVELIN
set -euo pipefail
# shellcheck source=../lockstep/common.sh
source "$(dirname "$0")/../lockstep/common.sh"

for part in p10f200 p12c509 p16c57 p16f505; do
  part_facts facts "$part"
  assemble -p "${part#p}" -D CONFIG="0x${facts[config]}" -o "$work/$part.hex" \
    "$root/tests/core/unused_codes.asm"
  "$root/hdl/trace.sh" --both "$work/$part.hex" "$part" 100 stdlogic >"$work/trace.csv"
  python3 - "$work/trace.csv" "$part" <<'EOF_CHECK' || status=1
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
kept = [name for name in rows[0] if name not in ("n", "cycle", "pc", "opcode", "tmr0", "mnemonic")]
unused = [row for before, row in zip(rows, rows[1:])
          if row["opcode"] in ["001"] + ["%03x" % c for c in list(range(0x008, 0x020)) + list(range(0x041, 0x060))]
          and any(row[name] != before[name] for name in kept)]
for row in unused:
    print(f"FAIL: {sys.argv[2]}: code {row['opcode']} changed the state: {','.join(row.values())}")
seen = sum(1 for row in rows if row["opcode"] in ("001", "01f", "05f"))
if seen != 3:
    print(f"FAIL: {sys.argv[2]}: the program did not run every code")
sys.exit(1 if unused or seen != 3 else 0)
EOF_CHECK
done
"$root/hdl/lockstep.sh" --both "$work/p12c509.hex" p12c509 100 stdlogic 2>/dev/null |
  grep -E 'all 100 compared; gpsim departed [0-9]+ times \(u at cycle' ||
  { echo "FAIL: lockstep.sh did not follow the codes gpsim runs to the end" >&2; status=1; }
exit $status
