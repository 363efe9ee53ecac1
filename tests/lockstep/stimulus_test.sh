#!/usr/bin/env bash
# Input pins from a stimulus file, on every part gpsim has, in both ROM
# flavours: tests/lockstep/inputs.asm waits for presses on pin 0 of port 6
# and keeps what the ports read, in lockstep with gpsim. The presses come
# at cycles in the middle of its two-cycle GOTOs and just before and after
# its reads, a press lasts one cycle once, and the output pin 1 is driven
# against its latch. The same trace with every change one cycle late must
# differ from gpsim's. Malformed files are refused with the line named.
#
#   stimulus_test.sh MORVELIN
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# part, gpasm's processor, config word, the name of port 6, a port 5 or 7
# pin (else gpio4, or gpio3 on the 10F20x: not T0CKI), 1 where register
# 7 is a port
parts=$(awk -F '\t' "$part_header"'$col["gpsim"] != "-" {
    split($col["ports"], names, ",")
    other = names[1] != "-" ? names[1] "2" : names[3] != "-" ? names[3] "4" : \
      names[2] ($col["pins6"] == "0f" ? 3 : 4)
    print $1, $col["processor"], $col["config"], names[2], other, $col["pins7"] != "00" }' "$parts_tsv")

while read -r part processor config port6 other port7; do
  gpasm -p "$processor" -D CONFIG="0x$config" -D PORT7="$port7" -o "$work/$part.hex" \
    "$root/tests/lockstep/inputs.asm" >"$work/gpasm.log" || { cat "$work/gpasm.log"; exit 1; }
  cat >"$work/$part.csv" <<EOF_STIMULUS
cycle,pin,level
20,${port6}0,1
33,$other,1
41,${port6}0,0
50,${port6}1,0
57,${port6}0,1
58,${port6}0,0
70,${port6}0,1
81,${port6}0,0
90,$other,0
104,${port6}0,1
EOF_STIMULUS
  for flavour in viewlogic stdlogic; do
    "$root/hdl/lockstep.sh" --both --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 150 \
      "$flavour" || status=1
  done

  awk -F, -v OFS=, 'NR > 1 { $1++ } { print }' "$work/$part.csv" >"$work/late.csv"
  "$root/hdl/trace.sh" --both --stimulus "$work/late.csv" "$work/$part.hex" "$part" 150 >"$work/core.csv"
  "$root/hdl/gpsim-trace.sh" --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 150 \
    >"$work/gpsim.csv"
  if cmp -s "$work/core.csv" "$work/gpsim.csv"; then
    echo "FAIL: $part: a stimulus read one cycle late gives gpsim's trace" >&2
    status=1
  fi
done <<<"$parts"

# A malformed file: status 1, nothing on standard output, the line named.
# file contents (\n for line ends) | what standard error must say
cases=(
  'cycle,pin,value\n5,gpio0,1|line 1: the header must be cycle,pin,level'
  'cycle,pin,level\n5,portb0,1|line 2: the part has no pin '"'portb0'"
  'cycle,pin,level\n5,gpio0,1\n7,gpio1,2|line 3: the level '"'2'"' is not 0 or 1'
  'cycle,pin,level\n5,gpio0,1\n5,gpio1,0|line 3: cycle 5 does not come after cycle 5'
  'cycle,pin,level\n5,gpio0,1\nten,gpio1,0|line 3: the cycle '"'ten'"' is not a whole number'
  'cycle,pin,level\n-5,gpio0,1|line 2: the cycle '"'-5'"' is not a whole number'
  'cycle,pin,level\n5,gpio0|line 2: three fields wanted'
)
for case in "${cases[@]}"; do
  printf '%b\n' "${case%%|*}" >"$work/bad.csv"
  for trace in trace.sh gpsim-trace.sh; do
    if "$root/hdl/$trace" --stimulus "$work/bad.csv" "$work/p12c509.hex" p12c509 10 \
         >"$work/out" 2>"$work/err"; then
      echo "FAIL: $trace took: ${case%%|*}" >&2
      status=1
    elif [ -s "$work/out" ] || ! grep -qF -- "${case#*|}" "$work/err"; then
      echo "FAIL: $trace on ${case%%|*} said: $(cat "$work/err")" >&2
      status=1
    fi
  done
done
exit $status
