#!/usr/bin/env bash
# Runs a program image on the bundled 12-bit core and prints its trace.
#
#   hdl/trace.sh [--fast|--both] [--every K] [--from C] [--checkpoint K]
#                [--stimulus FILE] [--wave FILE.ghw|FILE.vcd] [--early-fetch]
#                [--fosc HZ] IMAGE PART N [viewlogic|stdlogic]
#
# IMAGE is an Intel HEX file, PART one of the parts in hdl/lib/parts.tsv
# (p16c54, p12c509, ...), N the number of instructions to run from reset. The
# image is converted with morvelin (the MORVELIN environment variable names
# the converter; default build/morvelin in this repository) into a ROM of
# the flavour given (default viewlogic), and the core runs it under GHDL
# (hdl/sim). Standard output gets CSV: a header, then one line per
# instruction, with the state after it. An image without a config word
# runs as a blank part, with 0xFFF (hdl/lib/image.py decides it, and the
# script says so). Every input pin reads 0, except
# GP3/RB3 where the config word makes it the MCLR pin: that one is high, or
# the part would stay in reset. FILE, CSV with the header cycle,pin,level,
# drives pins by instruction cycle (hdl/sim/stimulus.py reads it; the HDL
# guide gives the rules). --wave writes every signal of the run, the
# testbench's and the core's, as GHDL's waveform (.ghw) or a VCD file,
# for GTKWave. --early-fetch reads the ROM at the core's early fetch
# address into a register on the clock edge, as the FPGA build does,
# instead of at the PC in the same cycle. --fosc gives the part's
# oscillator in Hz (default 4000000): the watchdog times out after 18 ms
# of its instruction cycles, as gpsim counts them (hdl/lib/image.py).
# Fewer than N lines come out when the program sleeps with the watchdog
# off. --fast runs the same core compiled by Verilator from GHDL's
# synthesis (hdl/fast), with the same output, hundreds of times faster;
# its waveform is a VCD file. --both runs it under GHDL and compiled, and
# fails where the two traces differ. --every K prints only every Kth
# instruction's line, and the last. With --fast, --from C prints only the
# lines of instructions that start in cycle C or later, and --checkpoint K,
# instead of the trace, the state at the first instruction boundary at or
# after every Kth cycle up to cycle N (hdl/fast/fast_main.cpp says how).
set -euo pipefail
script=trace.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"
# shellcheck source=lib/parts.sh
source "$hdl/lib/parts.sh"

usage="usage: hdl/trace.sh [--fast|--both] [--every K] [--from C] [--checkpoint K] [--stimulus FILE] [--wave FILE.ghw|FILE.vcd] [--early-fetch] [--fosc HZ] IMAGE PART N [viewlogic|stdlogic]"
stimulus='' wave=() fetch=() fast=false both=false every=1 compiled=()
while [ $# -gt 0 ]; do
  case $1 in
    --fast)
      fast=true
      shift ;;
    --both)
      both=true
      shift ;;
    --every | --from | --checkpoint)
      [ $# -ge 2 ] || usage_error "$usage"
      if [ "$1" = --from ]; then count_argument C "$2"; else count_argument K "$2"; fi
      if [ "$1" = --every ]; then every=$2; else compiled+=("$1" "$2"); fi
      shift 2 ;;
    --stimulus) stimulus_option "$@"; shift "$shifted" ;;
    --wave)
      [ $# -ge 2 ] || usage_error "$usage"
      case $2 in
        *.ghw) wave=("--wave=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")") ;;
        *.vcd) wave=("--vcd=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")") ;;
        *) usage_error "the waveform file must end in .ghw or .vcd: '$2'" ;;
      esac
      shift 2 ;;
    --early-fetch)
      fetch=(EARLY_FETCH=true)
      shift ;;
    --fosc) fosc_option "$@"; shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  usage_error "$usage"
fi
flavour=${4:-viewlogic}
part_facts "$2"
generics=("PART=$2" "${fetch[@]}")
steps=$3
count_argument N "$steps"
if $fast && $both; then
  usage_error "$usage"
fi
if ! $fast && [ ${#compiled[@]} -gt 0 ]; then
  usage_error "--from and --checkpoint need --fast"
fi
if $fast && [[ ${wave[*]} == --wave=* ]]; then
  usage_error "the compiled core writes VCD waveforms: --wave FILE.vcd"
fi
flavour_option "$flavour"
case $flavour in
  viewlogic) rom=("$hdl/sim/picrom_vlbit.vhd" "$hdl/sim/trace_viewlogic.vhd") ;;
  stdlogic) rom=("$hdl/sim/trace_stdlogic.vhd") ;;
esac
find_image "$1"
need ghdl python3
find_converter

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The copy keeps the image's name, so that morvelin's messages name it; a
# name with a dot is taken as it is, and the ROM gets .VHD added.
name=$(basename "$image")
[[ $name == *.* ]] || name=$name.HEX
convert "$image" "$name" "${option[@]}"

# What the config word sets up (hdl/lib/image.py): the watchdog and its
# period, and the MCLR pin, held high.
image_facts "$image"
generics+=("CONFIG=$((16#${setup[word]}))" "WDT_CYCLES=${setup[wdt_cycles]}"
  "WDT_MILLI=${setup[wdt_milli]}" "PORT6_HIGH=${setup[port6_high]}")
[ "${setup[watchdog]}" = no ] || generics+=(WATCHDOG=true)
if [ -n "$stimulus" ]; then
  held=()
  [ "${setup[held]}" = - ] || held=("${setup[held]}")
  message=$(python3 "$hdl/sim/stimulus.py" "$stimulus" "$2" "${held[@]}" 2>&1 >stimulus.txt) ||
    fail "$message"
  generics+=(STIMULUS=stimulus.txt)
fi

# shellcheck source=fast/fast.sh
source "$hdl/fast/fast.sh"
if $fast; then
  fast_trace "$name.VHD" "$flavour" "$steps" --every "$every" "${compiled[@]}" \
    ${wave:+--wave "${wave#--vcd=}"} -- "${generics[@]}"
  exit
fi
{
  analyse_synth --std=08
  ghdl -a --std=08 "${core_files[@]}" "$hdl/sim/trace_tb.vhd" "$name.VHD" "${rom[@]}"
  ghdl --elab-run --std=08 "trace_$flavour" -gSTEPS="$steps" "${generics[@]/#/-g}" \
    --ieee-asserts=disable "${wave[@]}"
} >&2 || fail "the simulation failed"
if [ "$every" -eq 1 ]; then
  mv trace.csv lines.csv
else
  python3 "$hdl/fast/every.py" "$every" <trace.csv >lines.csv
fi
if $both; then
  fast_trace "$name.VHD" "$flavour" "$steps" --every "$every" -- "${generics[@]}" >fast.csv
  fast_same lines.csv fast.csv
fi
cat lines.csv
