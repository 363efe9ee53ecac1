#!/usr/bin/env bash
# Usage: hdl/gpsim-trace.sh IMAGE PART N
#
# Runs the Intel HEX program IMAGE in gpsim (no GUI) for N instructions from
# reset and prints one CSV line per instruction on standard output, after
# the header
#   n,cycle,pc,opcode,w,tmr0,status,fsr,r5,r6,r7,option,tris5,tris6,tris7,ram
# n and cycle in decimal (cycle: the one the instruction started in, the
# first at 0), pc and opcode as 3 hex digits, every other column the state
# after the instruction as 2 hex digits; ram is every general-purpose
# register of the part in address order, banks included. hdl/trace.sh
# prints the same columns from the bundled core.
#
# PART: a part of hdl/lib/parts.tsv that gpsim has (its gpsim column names
# gpsim's processor). Every port pin is pulled down,
# so an input pin reads 0; but where the config word enables MCLR, gpsim
# holds that pin (GP3, RB3) high, and it reads 1. An input pin whose weak
# pull-up is on (OPTION bit 6 clear) keeps the level it had: pull-up and
# pull-down hold each other.
#
# The 10F20x registers that the part does not have read 0 (gpsim stops at
# an access; its dump shows "--"). gpsim starts the 10F202's OSCCAL at
# 0x70, not at the data sheet's 0xFE: the table's gpsim_osccal column says
# where, and the script then writes the data sheet's value after reset.
#
# gpsim executes nothing after a SLEEP nor at a third nested CALL: the trace
# then ends there, with an error when that is short of N instructions.
#
# morvelin's ROM answers 0 (NOP) where the image gives no word, gpsim reads
# 0x3FFF there; so that both run the same program, gpsim gets a copy of the
# image whose empty program words are filled with 0x000 (config and ID words
# are kept as they are).
set -euo pipefail
script=gpsim-trace.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"
# shellcheck source=lib/parts.sh
source "$hdl/lib/parts.sh"

[ $# -eq 3 ] || usage_error "usage: hdl/gpsim-trace.sh IMAGE PART N"
part=$2 count=$3
[[ $count =~ ^[1-9][0-9]*$ ]] || usage_error "N must be a positive number: $count"
part_facts "$part"
[ "${facts[gpsim]}" != - ] || usage_error "gpsim 0.31 has no $part"
find_image "$1"
need gpsim srec_cat python3

# From the part table: gpsim's name, program words, the pins (gpsim calls
# T0CKI tocki), how the TRIS of registers 5, 6 and 7 is read (a gpsim
# symbol; "track:<reset value>" to follow the TRIS instructions where gpsim
# has no symbol; "-" for no port) and the general-purpose registers.
cpu=${facts[gpsim]} words=${facts[words]}
pins=$(part_pins | sed 's/^t0cki$/tocki/' | paste -sd ' ')
tris=
IFS=, read -ra how <<<"${facts[gpsim_tris]}"
for i in 0 1 2; do
  case ${how[i]} in
    track) tris+=" track:${facts[pins$((i + 5))]}" ;;
    *) tris+=" ${how[i]}" ;;
  esac
done
first=$((16#${facts[first_ram]})) banks=${facts[banks]}
ram=
if [ "$first" -lt 16 ]; then
  ram=$(printf '%02x-0f' "$first")
fi
for ((bank = 0; bank < banks; bank++)); do
  ram+=$(printf ' %02x-%02x' $((16 + 32 * bank)) $((31 + 32 * bank)))
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

srec_cat "$image" -intel -fill 0x00 0 $((2 * words)) -o "$work/filled.hex" -intel \
  2>"$work/srec.err" || fail "cannot read $image: $(cat "$work/srec.err")"

# The state printed after every step; "cycles" comes last and closes it.
show="dump
option
tmr0"
for symbol in $tris; do
  case $symbol in -|track:*) ;; *) show+=$'\n'"$symbol" ;; esac
done
show+=$'\n'"cycles"

# gpsim reads a script in time quadratic in its length, so the steps are
# nested macros: s0 is one step, s1 ten s0, s2 ten s1 and so on, called as
# the digits of N say (N = 230: s2 s2 s1 s1 s1).
steps() {
  local top=$((${#count} - 1)) level i digit
  echo "s0 macro"
  echo "step"
  echo "$show"
  echo "endm"
  for ((level = 1; level <= top; level++)); do
    echo "s$level macro"
    for i in 1 2 3 4 5 6 7 8 9 10; do echo "s$((level - 1))"; done
    echo "endm"
  done
  for ((level = top; level >= 0; level--)); do
    digit=${count:top-level:1}
    for ((i = 0; i < digit; i++)); do echo "s$level"; done
  done
}

{
  echo "module library libgpsim_modules.so.0"
  echo "load $cpu $work/filled.hex"
  for pin in $pins; do
    echo "module load pulldown pd_$pin"
    echo "node n_$pin"
    echo "attach n_$pin $pin pd_$pin.pin"
  done
  echo "reset"
  # gpsim's OSCCAL after reset, where the data sheet gives another
  if [ "${facts[gpsim_osccal]}" != - ]; then
    echo "osccal = 0x${facts[osccal]}"
  fi
  echo "$show"
  steps
  echo "quit"
} >"$work/run.stc"

# A script error makes gpsim print without end: the limits on time and
# size stop that. gpsim 0.31 sometimes crashes at quit on a 10F20x whose
# program wrote OSCCAL: after a segmentation fault the trace counts only
# if every record came (the awk below checks).
status=0
timeout $((20 + count / 1000)) gpsim -i -S disable -I "$work/run.stc" 2>&1 |
  head -c $((4000 * count + 100000)) >"$work/gpsim.out" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 139 ]; then
  fail "gpsim failed; the end of its output:"$'\n'"$(tail -n 5 "$work/gpsim.out" | cut -c 1-200)"
fi

rom_words "$image" "$words" >"$work/words.txt"
awk -v count="$count" -v tris="$tris" -v one_tris="$([ "${facts[one_tris]}" = yes ] && echo 1)" \
  -v ram="$ram" -f "$hdl/sim/gpsim-trace.awk" \
  "$work/words.txt" "$work/gpsim.out"
