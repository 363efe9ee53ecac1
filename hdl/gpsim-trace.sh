#!/usr/bin/env bash
# Usage: hdl/gpsim-trace.sh [--stimulus FILE] IMAGE PART N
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
# pull-down hold each other. FILE drives pins by cycle (hdl/sim/stimulus.py
# reads it, as for hdl/trace.sh); gpsim has no MCLR pin on the 16C5x.
#
# The 10F20x registers that the part does not have read 0 (gpsim stops at
# an access; its dump shows "--"). gpsim starts the 10F202's OSCCAL at
# 0x70, not at the data sheet's 0xFE: the table's gpsim_osccal column says
# where, and the script then writes the data sheet's value after reset.
#
# The trace goes on across SLEEP and resets: cycles spent asleep or in
# reset print no line, and the next line's cycle shows the time that
# passed. It ends early, with a note on standard error, when the part
# sleeps with nothing left to wake it or MCLR stays low; gpsim executes
# nothing at a third nested CALL, and the trace then ends with an error.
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

usage="usage: hdl/gpsim-trace.sh [--stimulus FILE] IMAGE PART N"
stimulus_option "$@"
shift "$shifted"
[ $# -eq 3 ] || usage_error "$usage"
part=$2 count=$3
[[ $count =~ ^[1-9][0-9]*$ ]] || usage_error "N must be a positive number: $count"
part_facts "$part"
[ "${facts[gpsim]}" != - ] || usage_error "gpsim 0.31 has no $part"
find_image "$1"
need gpsim srec_cat python3 mawk

# From the part table: gpsim's name, program words, the pins that get a
# pull-down (gpsim calls T0CKI tocki and has no MCLR pin of its own), how
# the TRIS of registers 5, 6 and 7 is read (a gpsim symbol;
# "track:<reset value>" to follow the TRIS instructions where gpsim has no
# symbol; "-" for no port) and the general-purpose registers.
cpu=${facts[gpsim]} words=${facts[words]}
gpsim_pins=$(part_pins | awk '$1 != "mclr" { print $1 == "t0cki" ? "tocki" : $1 }' | paste -sd ' ')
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

# The state printed after every run; "cycles" comes last and closes it.
show="dump
option
tmr0"
for symbol in $tris; do
  case $symbol in -|track:*) ;; *) show+=$'\n'"$symbol" ;; esac
done
show+=$'\n'"cycles"

# gpsim reads a script in time quadratic in its length, so the runs are
# nested macros: r0 is one run, r1 ten r0, r2 ten r1 and so on, called as
# the digits of runs say (230: r2 r2 r1 r1 r1).
runs() {  # runs
  local top=$((${#1} - 1)) level i digit
  echo "r0 macro"
  echo "run"
  echo "$show"
  echo "endm"
  for ((level = 1; level <= top; level++)); do
    echo "r$level macro"
    for i in 1 2 3 4 5 6 7 8 9 10; do echo "r$((level - 1))"; done
    echo "endm"
  done
  for ((level = top; level >= 0; level--)); do
    digit=${1:top-level:1}
    for ((i = 0; i < digit; i++)); do echo "r$level"; done
  done
}

# The words, for the awk, and where the config word enables gpsim's
# watchdog (it has none on the 16C5x) and MCLR.
rom_words "$image" "$words" >"$work/words.txt"
config=$(rom_words "$image" 4096 | tail -n 1)
watchdog=0
if [[ ${facts[gpsim]} != p16c5* ]] && (( 16#$config & 16#${facts[wdte]} )); then
  watchdog=1
fi

# The stimulus; where it leaves MCLR low for good, gpsim stops at the
# cycle breakpoint `bound` just after, in reset, and the trace ends there.
bound=-1 held=0 changes='' mclr=
if [ "${facts[mclre]}" != - ] && (( 16#$config & 16#${facts[mclre]} )); then
  mclr=6.3
fi
if [ -n "$stimulus" ]; then
  stimulus_read names "$work/names" "$config"
  ! grep -qx mclr "$work/names" || fail "gpsim has no MCLR pin on $part"
  stimulus_read gpsim "$work/stimulus.stc" "$config"
  stimulus_read tb "$work/changes" "$config"
  changes=$(awk '{ printf "%s:%s.%s:%s ", $1, $2, $3, $4 }' "$work/changes")
  if [ -n "$mclr" ]; then
    bound=$(awk -v pin="$mclr" '$2 "." $3 == pin { at = $1; level = $4 }
      END { print level == "0" ? at + 2 : -1 }' "$work/changes")
  fi
  [ "$bound" -lt 0 ] || held=1
fi

# gpsim has 1,024 breakpoints: one at every address, but where the part has
# 1,024 words and the cycle breakpoint needs one, the last word below the
# reset vector that holds 0 (an empty word, as a rule) goes without.
free=-1
if [ "$bound" -ge 0 ] && [ "$words" -ge 1024 ]; then
  free=$(awk -v last=$((words - 2)) 'NR - 1 <= last && $1 == "000" { free = NR - 1 }
    END { print free + 0 }' "$work/words.txt")
fi

{
  echo "module library libgpsim_modules.so.0"
  echo "load $cpu $work/filled.hex"
  for pin in $gpsim_pins; do
    echo "module load pulldown pd_$pin"
    echo "node n_$pin"
    echo "attach n_$pin $pin pd_$pin.pin"
  done
  echo "reset"
  # gpsim's OSCCAL after reset, where the data sheet gives another
  if [ "${facts[gpsim_osccal]}" != - ]; then
    echo "osccal = 0x${facts[osccal]}"
  fi
  [ -z "$stimulus" ] || cat "$work/stimulus.stc"
  for ((address = 0; address < words; address++)); do
    [ "$address" -eq "$free" ] || printf 'break e 0x%x\n' "$address"
  done
  [ "$bound" -lt 0 ] || echo "break c $bound"
  echo "$show"
  runs $((count + 2))
  echo "quit"
} >"$work/run.stc"

# The awk reads gpsim's output as it comes, and stops at a script error
# (gpsim then prints without end) or at a sleep that nothing ends (gpsim
# then runs without end); gpsim is stopped when the script ends, and the
# time limit stops anything else.
mkfifo "$work/gpsim.out"
timeout $((20 + count / 1000)) stdbuf -oL gpsim -i -S disable -I "$work/run.stc" >"$work/gpsim.out" 2>&1 &
gpsim_job=$!
trap 'kill "$gpsim_job" 2>/dev/null || true; rm -rf "$work"' EXIT
# mawk (Debian's awk) waits for a full buffer before it reads on, except
# from standard input with -W interactive.
mawk -W interactive -v count="$count" -v tris="$tris" -v ram="$ram" \
  -v one_tris="$([ "${facts[one_tris]}" = yes ] && echo 1)" -v words="$words" -v bound="$bound" \
  -v watchdog="$watchdog" -v held="$held" -v free="$free" -v changes="$changes" \
  -v mclr="$mclr" -v wake=$((16#${facts[pullups6]})) -f "$hdl/sim/gpsim-trace.awk" \
  "$work/words.txt" - <"$work/gpsim.out"
