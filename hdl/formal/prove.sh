#!/usr/bin/env bash
# Proves the bundled core against the baseline instruction set: the decode
# for every instruction word and operand, and, for each part named, the
# whole core instruction by instruction from power-on, with the program
# word and the pins left to the solver in every cycle (hdl/formal/README.md
# says what each check proves and how).
#
#   hdl/formal/prove.sh [--depth K] [--jobs N] [--only CHECK,...] [--first] PART...
#
# Every check holds in the first K (16) cycles from power-on whatever the
# program and the pins do, or it fails; one that ABC's PDR proves holds at
# every depth, and says so. N (the number of processors) checks run at
# once. --only runs the checks named (decode and those of
# hdl/formal/README.md), --first stops at the first check that fails. A
# check that fails names the part, the check and the step, prints the
# cycles up to it, and leaves the counterexample's waveform (VCD, for
# GTKWave) in prove-cex/ under the current folder. The last line is
# "prove: N checks hold on PARTS at depth K in S s".
set -euo pipefail
script=prove.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"

# The checks of each part: the outputs bad_CHECK of hdl/formal/core_check.v,
# in the order of its ports, which is the order of the AIG's outputs.
mapfile -t checks < <(sed -n '/^ *output/p' "$(dirname "$0")/core_check.v" |
  grep -o 'bad_[a-z0-9]*' | sed 's/^bad_//')

usage="usage: hdl/formal/prove.sh [--depth K] [--jobs N] [--only CHECK,...] [--first] PART..."
depth=16 jobs=$(nproc) only='' first=''
while [ $# -gt 0 ]; do
  case $1 in
    --depth | --jobs)
      [ $# -ge 2 ] || usage_error "$usage"
      count_argument "${1#--}" "$2"
      if [ "$1" = --depth ]; then depth=$((10#$2)); else jobs=$((10#$2)); fi
      shift 2 ;;
    --only)
      [ $# -ge 2 ] || usage_error "$usage"
      for name in ${2//,/ }; do
        [[ " decode ${checks[*]} " == *" $name "* ]] ||
          usage_error "unknown check '$name': use decode ${checks[*]}"
      done
      only=" ${2//,/ } "
      shift 2 ;;
    --first) first=yes; shift ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage_error "$usage"
parts=("$@")
for part in "${parts[@]}"; do
  part_facts "$part"
done
need ghdl yosys yosys-abc python3

# The watchdog's period at 1:1 in the proof build of the wdt check: short
# enough for its timeouts at 1:1 to 1:4 to fall inside the bound.
wdt_cycles=3
# How long ABC's PDR may look for a proof at every depth, per check; then
# the bounded search takes over.
pdr_seconds=30

formal=$hdl/formal
start=$(date +%s.%N)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cex_dir=$PWD/prove-cex

wanted() {  # check
  [ -z "$only" ] || [[ $only == *" $1 "* ]]
}

# Seconds since a start time, to a tenth.
since() {  # start
  awk -v start="$1" -v end="$(date +%s.%N)" 'BEGIN { printf "%.1f", end - start }'
}

# The checker's parameters for the part that part_facts read.
checker_parameters() {
  local t0cki=0 port bit
  if [ "${facts[t0cki]}" != - ]; then
    port=${facts[t0cki]%.*} bit=${facts[t0cki]#*.}
    t0cki=$(( 1 << (8 * (7 - port) + bit) ))   # port 5 highest
  fi
  echo "-set WORDS ${facts[words]} -set PINS5 $((16#${facts[pins5]}))" \
    "-set PINS6 $((16#${facts[pins6]})) -set PINS7 $((16#${facts[pins7]}))" \
    "-set INPUTS6 $((16#${facts[inputs6]})) -set PULLUPS6 $((16#${facts[pullups6]}))" \
    "-set WAKE_PINS $((16#${facts[pullups6]})) -set T0CKI $t0cki" \
    "-set ONE_TRIS $([ "${facts[one_tris]}" = yes ] && echo 1 || echo 0)" \
    "-set FOSC4 $([ "${facts[fosc4]}" = yes ] && echo 1 || echo 0)" \
    "-set BANKS ${facts[banks]} -set FIRST_RAM $((16#${facts[first_ram]}))"
}

# The core for PART under the checker, as RTLIL for the simulation of a
# counterexample and as an AIG whose outputs are the checks, every
# flip-flop's power-on value given (W, the stack and RAM start at 0 as the
# core declares them; the others matter only until the reset in the first
# cycle). The config word and the watchdog's period go to the core, the
# part's facts to the checker.
build() {  # folder, part, config, wdt cycles, checker parameters
  mkdir -p "$1"
  cd "$1"
  ghdl --synth --std=08 --out=verilog --workdir="$work/ghdl" -gPART="$2" -gCONFIG="$3" \
    -gWDT_CYCLES="$4" pic12_core >core.v 2>ghdl.log
  yosys -q -l yosys.log -p "read_verilog core.v;
    read_verilog $formal/isa.v $formal/core_check.v;
    chparam $5 core_check; prep -flatten -top core_check; memory_map; async2sync; zinit -all;
    dffunmap; write_rtlil design.il; opt -full; techmap; opt -fast; dffunmap;
    abc -g AND -fast; setundef -anyseq; opt_clean; write_aiger -miter -I -zinit -no-startoffset -map design.map design.aig" \
    >/dev/null 2>&1
}

# One check of one part in its own folder; writes the verdict to the file
# result there: "holds SECONDS every" (PDR's proof), "holds SECONDS K"
# (the bounded search's), or "fails STEP".
prove_check() {  # part, check, build folder
  local part=$1 check=$2 design=$3 begin output cone frame verdict logs
  mkdir -p "$design/$check"
  cd "$design/$check"
  begin=$(date +%s.%N)
  for output in "${!checks[@]}"; do
    [ "${checks[output]}" = "$check" ] && break
  done
  cone="read_aiger $design/design.aig; cone -s -a -O $output; strash"
  # scorr first: it merges the core's signals with the checker's that are
  # equal in every reachable state, which leaves the solvers little to do
  yosys-abc -c "$cone; scorr; pdr -T $pdr_seconds" >pdr.log 2>&1
  if grep -q 'Property proved' pdr.log; then
    echo "holds $(since "$begin") every" >result
    return
  fi
  if ! grep -q 'was asserted in frame' pdr.log; then
    yosys-abc -c "$cone; scorr; bmc3 -F $depth" >bmc.log 2>&1
    if grep -q "No output asserted in $depth frames" bmc.log; then
      echo "holds $(since "$begin") $depth" >result
      return
    fi
    grep -q 'was asserted in frame' bmc.log || { echo "error ABC gave no verdict" >result; return; }
  fi
  # The shortest counterexample, on the design as it is, then simulated
  # for its waveform: power-on zeroes every latch, the frames give the
  # inputs of each cycle.
  logs=(pdr.log)
  [ -f bmc.log ] && logs+=(bmc.log)
  frame=$(sed -n 's/.*was asserted in frame \([0-9]*\).*/\1/p' "${logs[@]}" | head -n 1)
  yosys-abc -c "$cone; bmc3 -F $((frame + 1)); write_cex -a cex.aiw" >cex.log 2>&1
  frame=$(sed -n 's/.*was asserted in frame \([0-9]*\).*/\1/p' cex.log)
  {
    head -n 1 "$design/design.aig" |
      awk '{ s = ""; for (i = 0; i < $4; i++) s = s "0"; print s }'   # aig M I L ...
    sed '1d; s/ *#.*//' cex.aiw
  } >replay.aiw
  mkdir -p "$cex_dir"
  verdict="fails $frame"
  yosys -q -p "read_rtlil $design/design.il; sim -hdlname -clock clk -r replay.aiw -map $design/design.map -vcd $cex_dir/$part-$check.vcd" \
    >sim.log 2>&1 || verdict+=" (the waveform could not be written: $(tail -n 1 sim.log))"
  echo "$verdict" >result
}

# The decode, for every instruction word, W, f and carry: a miter of
# pic12_decode and the instruction set that yosys's SAT solver proves.
prove_decode() {  # folder
  local begin bad values i differ=()
  begin=$(date +%s.%N)
  mkdir -p "$1"
  cd "$1"
  ghdl --synth --std=08 --out=verilog --workdir="$work/ghdl" pic12_decode >decode.v 2>ghdl.log
  yosys -q -l yosys.log -p "read_verilog decode.v; read_verilog $formal/isa.v $formal/decode_check.v;
    prep -flatten -top decode_check; memory_map;
    sat -prove differs 0 -show-inputs -show differs -dump_vcd decode.vcd" >/dev/null 2>&1 || true
  if grep -q 'SUCCESS' yosys.log; then
    echo "holds $(since "$begin") every" >result
    return
  fi
  mkdir -p "$cex_dir"
  cp decode.vcd "$cex_dir/decode.vcd"
  # the counterexample's inputs and the outputs that differ there
  values=$(awk '$1 ~ /^\\(opcode|w|f|carry_in)$/ { v[substr($1, 2)] = $2 }
    END { printf "word %03x, w %02x, f %02x, carry %d", v["opcode"], v["w"], v["f"], v["carry_in"] }' \
    yosys.log)
  bad=$(awk '$1 == "\\differs" { print $4 }' yosys.log)
  local names=(to_file to_w result set_c set_dc set_z carry half_carry zero skip
    op_option op_sleep op_clrwdt op_tris op_retlw op_call op_goto)
  for i in "${!names[@]}"; do
    [ "${bad:$i:1}" = 1 ] && differ+=("${names[i]}")
  done
  local IFS=,
  echo "fails 0 for $values: ${differ[*]} differ from the instruction set" | sed 's/,\([a-z]\)/, \1/g' >result
}

# Whether a check has failed so far.
failed_yet() {
  grep -qs '^fails' "$work"/*/result "$work"/*/*/result
}

# Runs the tasks given, N at a time, each in the background as the task
# says ("decode" or "PART CHECK"); with --first, stops at the first failure.
run_tasks() {  # function, tasks...
  local run=$1 task running=0
  shift
  for task; do
    "$run" "$task" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
      if [ -n "$first" ] && failed_yet; then
        break
      fi
    fi
  done
  wait
}

mkdir "$work/ghdl"
ghdl -a --std=08 --workdir="$work/ghdl" "${core_files[@]}" >"$work/ghdl.log" 2>&1 ||
  { cat "$work/ghdl.log" >&2; fail "GHDL could not analyse the core"; }

build_task() {
  local part kind config
  if [ "$1" = decode ]; then
    (prove_decode "$work/decode")
    return
  fi
  read -r part kind <<<"$1"
  part_facts "$part"
  config=$((16#${facts[config]}))
  if [ "$kind" = wdt ]; then
    (build "$work/$part.wdt" "$part" $((config | 16#${facts[wdte]})) "$wdt_cycles" \
      "$(checker_parameters) -set WDT $wdt_cycles")
  else
    (build "$work/$part.main" "$part" "$config" 18000 "$(checker_parameters)")
  fi
}
check_task() {
  local part check kind=main
  [ "$1" = decode ] && return
  read -r part check <<<"$1"
  [ "$check" = wdt ] && kind=wdt
  if [ -f "$work/$part.$kind/design.aig" ]; then
    (prove_check "$part" "$check" "$work/$part.$kind")
  fi
}
# The decode (when it is given) and the parts given: first the decode and
# two builds per part (the watchdog's apart, with a short period and the
# watchdog on), then every check on its build.
prove_parts() {  # [decode] parts...
  local builds=() tasks=() part check
  for part; do
    if [ "$part" = decode ]; then
      builds+=(decode)
      continue
    fi
    for check in "${checks[@]}"; do
      if [ "$check" != wdt ] && wanted "$check"; then
        builds+=("$part main")
        break
      fi
    done
    wanted wdt && builds+=("$part wdt")
    for check in "${checks[@]}"; do
      wanted "$check" && tasks+=("$part $check")
    done
  done
  run_tasks build_task "${builds[@]}"
  [ -z "$first" ] || ! failed_yet || return 0
  run_tasks check_task "${tasks[@]}"
}

given=()
wanted decode && given+=(decode)
if [ -n "$first" ]; then
  # part after part, so that a failure stops the run early
  for part in "${given[@]}" "${parts[@]}"; do
    failed_yet && break
    prove_parts "$part"
  done
else
  prove_parts "${given[@]}" "${parts[@]}"
fi

# Every check asked for, in the order of the report.
tasks=("${given[@]}")
for part in "${parts[@]}"; do
  for check in "${checks[@]}"; do
    wanted "$check" && tasks+=("$part $check")
  done
done

held=0 failed=0
for task in "${tasks[@]}"; do
  if [ "$task" = decode ]; then
    name=decode dir=$work/decode
  else
    read -r part check <<<"$task"
    kind=main
    [ "$check" = wdt ] && kind=wdt
    name="$part $check" dir=$work/$part.$kind/$check
    [ -d "$work/$part.$kind" ] || continue  # not started: --first stopped
    if ! [ -f "$work/$part.$kind/design.aig" ]; then
      echo "$script: $name: the build failed:" \
        "$(grep -m 1 -h 'ERROR\|error' "$work/$part.$kind"/*.log 2>/dev/null)" >&2
      failed=$((failed + 1))
      continue
    fi
  fi
  [ -d "$dir" ] || continue                  # not started: --first stopped
  if [ -f "$dir/result" ]; then
    read -r kind rest <"$dir/result"
  else
    kind=error rest="the check stopped: $(tail -n 1 "$dir"/*.log 2>/dev/null | tail -n 1)"
  fi
  case $kind in
    holds)
      read -r seconds bound <<<"$rest"
      if [ "$bound" = every ]; then
        echo "$name: holds at every depth ($seconds s)"
      else
        echo "$name: holds at depth $bound ($seconds s)"
      fi
      held=$((held + 1)) ;;
    fails)
      read -r step why <<<"$rest"
      if [ "$task" = decode ]; then
        echo "$script: decode fails $why; counterexample: $cex_dir/decode.vcd" >&2
      else
        echo "$script: $name fails at step $step${why:+ $why}; counterexample: $cex_dir/$part-$check.vcd" >&2
        python3 "$formal/cex.py" "$cex_dir/$part-$check.vcd" "$check" "$step" >&2 || true
      fi
      failed=$((failed + 1)) ;;
    *)
      echo "$script: $name: $rest" >&2
      failed=$((failed + 1)) ;;
  esac
done
[ "$failed" -eq 0 ] || fail "$failed of $((held + failed)) checks fail"
list="${parts[*]}"
echo "prove: $held checks hold on ${list// /, } at depth $depth in $(since "$start") s"
