#!/usr/bin/env bash
# Input pins from a stimulus file, on every part gpsim has, in both ROM
# flavours: tests/lockstep/inputs.asm waits for presses on pin 0 of port 6
# and keeps what the ports read, in lockstep with gpsim.
#
#   stimulus_test.sh MORVELIN
#
# The cases, each a header line in the output:
# - presses at cycles in the middle of its two-cycle GOTOs and just before
#   and after its reads, one lasting a cycle, the output pin 1 driven
#   against its latch, and pins let go (z) with the weak pull-ups on and
#   off; the same changes a cycle late must give another trace than gpsim's;
# - several pins in one cycle, by the data sheets' function names (t0cki,
#   counted by TMR0 after reset, and mclr, GP3/RB3 an input here);
# - the same file as people write it (comments, blank lines, lines out of
#   order, names in capitals and the data sheets' names, times in us and
#   ms, a spreadsheet's byte order mark and CR LF) must give the same trace
#   as its plain form, and times round up to
#   the cycle that starts at or after them, at the run's Fosc;
# - malformed files are refused with the line named, by trace.sh and
#   gpsim-trace.sh alike, before any simulation.
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# Assembles inputs.asm for a part, with the options given to gpasm; sets
# port6 and other (a port 5 or 7 pin, else gpio4, or gpio3 on the
# 10F20x: not T0CKI) for the part.
inputs() {  # part, image, gpasm options...
  local part=$1 image=$2 port5 port7 port7_register
  shift 2
  part_facts facts "$part"
  IFS=, read -r port5 port6 port7 <<<"${facts[ports]}"
  if [ "$port5" != - ]; then
    other=${port5}2
  elif [ "$port7" != - ]; then
    other=${port7}4
  else
    other=$port6$([ "${facts[pins6]}" = 0f ] && echo 3 || echo 4)
  fi
  port7_register=$([ "${facts[pins7]}" != 00 ] && echo 1 || echo 0)
  assemble -p "${facts[processor]}" -D CONFIG="0x${facts[config]}" -D PORT7="$port7_register" "$@" \
    -o "$image" "$root/tests/lockstep/inputs.asm"
}

case_header "presses, a one-cycle press, an output driven against its latch, pins let go"
# the pull-ups off on every part, on with each kind that has them
for part in $(gpsim_parts) p10f200:on p12f509:on p16f505:on; do
  pullups=off
  [[ $part != *:on ]] || pullups=on part=${part%:on}
  options=()
  [ $pullups = off ] || options=(-D PULLUPS)
  inputs "$part" "$work/$part.hex" "${options[@]}"
  cat >"$work/$part.csv" <<EOF_STIMULUS
cycle,pin,level
20,${port6}0,1
33,$other,1
41,${port6}0,0
50,${port6}1,0
57,${port6}0,1
58,${port6}0,0
70,${port6}0,z
81,${port6}0,0
90,$other,z
95,${port6}1,z
104,${port6}0,1
120,${port6}0,z
EOF_STIMULUS
  for flavour in viewlogic stdlogic; do
    lockstep --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 150
  done
  [ $pullups = off ] || continue
  awk -F, -v OFS=, 'NR > 1 { $1++ } { print }' "$work/$part.csv" >"$work/late.csv"
  trace --stimulus "$work/late.csv" "$work/$part.hex" "$part" 150 >"$work/core.csv"
  "$root/hdl/gpsim-trace.sh" --stimulus "$work/$part.csv" "$work/$part.hex" "$part" 150 \
    >"$work/gpsim.csv"
  if cmp -s "$work/core.csv" "$work/gpsim.csv"; then
    failed "$part, pull-ups $pullups: a stimulus read one cycle late gives gpsim's trace"
  fi
done
flavour=viewlogic

case_header "several pins in one cycle, by the data sheets' function names"
for part in $(gpsim_parts); do
  inputs "$part" "$work/$part.hex"
  # t0cki on every part, mclr where GP3/RB3 has an MCLRE bit (on the 10F20x
  # the other pin is GP3; elsewhere GP3/RB3 is one pin more)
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
  "$root/hdl/lockstep.sh" --both --stimulus "$work/together.csv" --early-fetch "$work/$part.hex" "$part" \
    150 stdlogic || failed "lockstep.sh with several pins a cycle on $part"
done

case_header "a file as people write it, and times rounded to cycles"
inputs p16f505 "$work/p16f505.hex" -D PULLUPS
# plain form | as people write it | Fosc
forms=(
  'cycle,pin,level\n20,portb0,1\n33,portc2,1\n41,portb0,0\n70,portb0,z\n90,portc2,0|# presses on RB0\n\nTIME, PIN, LEVEL\n70us,RB0,Z   # let go: the pull-up\n20,rb0,1\n0.041ms,RB0,0\n\n33us,RC2,1\n90,rc2,0|4000000'
  'cycle,pin,level\n2,portb0,1\n3,portb0,0\n4,portb0,1\n41,portb0,0|1.5us,rb0,1\n2.001us,rb0,0\n3.5us,rb0,1\n40.5us,rb0,0|4000000'
  'cycle,pin,level\n2,portb0,1\n41,portb0,0|1us,rb0,1\n20.5us,rb0,0|8000000'
  'cycle,pin,level\n20,portb0,1\n41,portb0,0|\xef\xbb\xbfTime,Pin,Level\r\n20,RB0,1\r\n41,rb0,0\r|4000000'
)
for form in "${forms[@]}"; do
  IFS='|' read -r plain people fosc <<<"$form"
  printf '%b\n' "$plain" >"$work/plain.csv"
  printf '%b\n' "$people" >"$work/people.csv"
  "$root/hdl/trace.sh" --fosc "$fosc" --stimulus "$work/plain.csv" "$work/p16f505.hex" p16f505 60 >"$work/plain.trace"
  "$root/hdl/trace.sh" --fosc "$fosc" --stimulus "$work/people.csv" "$work/p16f505.hex" p16f505 60 >"$work/people.trace"
  cmp -s "$work/plain.trace" "$work/people.trace" ||
    failed "at $fosc Hz, $people gives another trace than $plain"
done

case_header "malformed files, refused with the line named"
inputs p12c509 "$work/p12c509.hex"
# file contents (\n for line ends) | what standard error must say
bad=(
  'cycle,pin,value\n5,gpio0,1|line 1: the header must be cycle,pin,level'
  'cycle,pin,level\n5,portb0,1|line 2: the part has no pin '"'portb0'"
  'cycle,pin,level\n5,gpio0,1\n7,gpio1,2|line 3: the level '"'2'"' is not 0, 1, z or uart:BAUD:TEXT'
  'cycle,pin,level\n5,gpio0,1\n5,gpio1,0\n5,gpio0,0|line 4: pin gpio0 changes twice in cycle 5, on line 2 too'
  'cycle,pin,level\n5,gpio3,1\n6,GP3,0\n6,mclr,1|line 4: pin gpio3 changes twice in cycle 6, on line 3 too'
  'cycle,pin,level\n5.2us,gpio0,1\n5.9us,gpio0,0|line 3: pin gpio0 changes twice in cycle 6, on line 2 too'
  'cycle,pin,level\n5,gpio0,1\nten,gpio1,0|line 3: the time '"'ten'"' is neither'
  'cycle,pin,level\n-5,gpio0,1|line 2: the time '"'-5'"' is neither'
  'cycle,pin,level\n2.5,gpio0,1|line 2: the time '"'2.5'"' is neither'
  'cycle,pin,level\n5,gpio0|line 2: three fields wanted'
  'cycle,pin,level\n99999999999999,gpio0,1|line 2: the time '"'99999999999999'"' is cycle 99999999999999, past the last cycle'
  'cycle,pin,level\n3000s,gpio0,1|line 2: the time '"'3000s'"' is cycle 3000000000, past the last cycle'
  'cycle,pin,level\n5,gpio3,uart:9600:a\\qb|line 2: '"'\\q'"' in the serial text is no escape'
  'cycle,pin,level\n5,gpio3,uart:2000000:a|line 2: 2000000 baud is more than one bit an instruction cycle'
  'cycle,pin,level\n5,gpio3,uart:9600:ab\n900,gpio3,0|line 3: pin gpio3 changes in cycle 900, while line 2 sends serial text into it'
)
for case in "${bad[@]}"; do
  printf '%b\n' "${case%%|*}" >"$work/bad.csv"
  for script in trace.sh gpsim-trace.sh lockstep.sh; do
    got=0
    "$root/hdl/$script" --stimulus "$work/bad.csv" "$work/p12c509.hex" p12c509 10 \
      >"$work/out" 2>"$work/err" || got=$?
    if [ $got != 1 ] || [ -s "$work/out" ] || ! grep -qF -- "${case#*|}" "$work/err" ||
       [ "$(wc -l <"$work/err")" != 1 ]; then
      failed "$script on ${case%%|*}: status $got, said: $(cat "$work/out" "$work/err")"
    fi
  done
done
exit $status
