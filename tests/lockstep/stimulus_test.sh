#!/usr/bin/env bash
# Input pins from a stimulus file, on every part gpsim has, in both ROM
# flavours: tests/lockstep/inputs.asm waits for presses on pin 0 of port 6
# and keeps what the ports read, in lockstep with gpsim. The presses come
# at cycles in the middle of its two-cycle GOTOs and just before and after
# its reads, a press lasts one cycle once, and the output pin 1 is driven
# against its latch. The same trace with every change one cycle late must
# differ from gpsim's. Then several pins change in one cycle, the pins with
# a function named by the data sheets' names (t0cki, counted by TMR0, which
# counts T0CKI's falling edges after reset, and mclr, GP3/RB3 an input
# here). Malformed files are refused with the line named.
#
#   stimulus_test.sh MORVELIN
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

for part in $(part_names); do
  part_facts facts "$part"
  [ "${facts[gpsim]}" != - ] || continue
  processor=${facts[processor]} config=${facts[config]}
  IFS=, read -r port5 port6 port7 <<<"${facts[ports]}"
  # a port 5 or 7 pin (else gpio4, or gpio3 on the 10F20x: not T0CKI)
  if [ "$port5" != - ]; then
    other=${port5}2
  elif [ "$port7" != - ]; then
    other=${port7}4
  else
    other=$port6$([ "${facts[pins6]}" = 0f ] && echo 3 || echo 4)
  fi
  # 1 where register 7 is a port
  port7=$([ "${facts[pins7]}" != 00 ] && echo 1 || echo 0)
  assemble -p "$processor" -D CONFIG="0x$config" -D PORT7="$port7" -o "$work/$part.hex" \
    "$root/tests/lockstep/inputs.asm"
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

  # Several pins a cycle, by the data sheets' names where they have one:
  # t0cki on every part, mclr where GP3/RB3 has an MCLRE bit (on the 10F20x
  # the other pin is GP3; elsewhere GP3/RB3 is one pin more).
  other_name=$other mclr=()
  if [ "${facts[mclre]}" != - ] && [ "$other" = "${port6}3" ]; then
    other_name=mclr
  elif [ "${facts[mclre]}" != - ]; then
    mclr=(mclr)
  fi
  {
    echo cycle,pin,level
    echo "0,${port6}0,0"
    echo "0,$other_name,1"
    echo 0,t0cki,1
    echo "20,${port6}0,1"
    echo "20,$other_name,0"
    echo 20,t0cki,0
    echo "20,${port6}1,0"
    echo "41,${port6}0,0"
    echo 41,t0cki,1
    echo "41,$other_name,1"
    for pin in "${mclr[@]}"; do echo "41,$pin,1"; done
    echo "57,${port6}0,1"
    echo 57,t0cki,0
    echo "58,${port6}0,0"
    echo "58,${port6}1,1"
    for pin in "${mclr[@]}"; do echo "58,$pin,0"; done
  } >"$work/together.csv"
  "$root/hdl/lockstep.sh" --both --stimulus "$work/together.csv" --early-fetch "$work/$part.hex" "$part" 150 \
    stdlogic || status=1
done

# A malformed file: status 1, nothing on standard output, the line named.
# file contents (\n for line ends) | what standard error must say
cases=(
  'cycle,pin,value\n5,gpio0,1|line 1: the header must be cycle,pin,level'
  'cycle,pin,level\n5,portb0,1|line 2: the part has no pin '"'portb0'"
  'cycle,pin,level\n5,gpio0,1\n7,gpio1,2|line 3: the level '"'2'"' is not 0 or 1'
  'cycle,pin,level\n5,gpio0,1\n4,gpio1,0|line 3: cycle 4 comes before cycle 5'
  'cycle,pin,level\n5,gpio0,1\n5,gpio1,0\n5,gpio0,0|line 4: pin gpio0 changes twice in cycle 5, on line 2 too'
  'cycle,pin,level\n5,gpio3,1\n6,gpio3,0\n6,mclr,1|line 4: pin mclr (gpio3) changes twice in cycle 6, on line 3 too'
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
