#!/usr/bin/env bash
# Checks the chip on its pins: builds IMAGE for PART with build.sh (the
# same --device, --bram and --fosc), or takes the build in OUTDIR
# (--from: a fresh build, or one reprogram.sh gave another program), and
# runs the program for CYCLES instruction cycles at the board's clock, the
# clock enable running, on the RTL under GHDL (ports_tb.vhd), on yosys's
# netlist and on the routed design read back from the bitstream with
# icebox_vlog, both under Verilator (ports_tb.cpp), every pin driven
# from outside as FILE says (the stimulus file of hdl/trace.sh; its cycles
# are instruction cycles; a port pin it does not name is held low, for the
# traces too). The three must drive every pin alike at every board clock,
# the pins may change only where an instruction cycle starts (cycle k at
# the first board clock edge at or after k * 4 / Fosc seconds), and in
# every cycle the pins must be those that the core's trace (hdl/trace.sh)
# and gpsim's (hdl/gpsim-trace.sh, up to where hdl/lockstep.sh ends at one
# of gpsim's departures from the data sheets) leave: driven to the port's
# level where its TRIS bit is 0 (hdl/fpga/pins.py). The first difference
# names the cycle, the pin and the values.
#
#   hdl/fpga/compare.sh [--device hx8k|up5k|hx1k] [--bram] [--fosc HZ|max]
#                       [--stimulus FILE] [--from OUTDIR] IMAGE PART CYCLES
#
# PART as for build.sh; a build that misses its clock target is still
# compared. With --from, --device, --bram and --fosc must say what the
# build did, or be left out. MORVELIN names the converter. Needs the
# Debian packages ghdl, yosys, nextpnr-ice40, fpga-icestorm, verilator,
# g++, make, gpsim and srecord.
set -euo pipefail
script=compare.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"

usage="usage: hdl/fpga/compare.sh [--device hx8k|up5k|hx1k] [--bram] [--fosc HZ|max] [--stimulus FILE] [--from OUTDIR] IMAGE PART CYCLES"
options=() stimulus='' from='' given=''
device_options hx8k
declare -A wanted
while [ $# -gt 0 ]; do
  case $1 in
    --device) [ $# -ge 2 ] || usage_error "$usage"; device_options "$2"; wanted[device]=$2; options+=("$1" "$2"); shift 2 ;;
    --bram) wanted[memory]=bram; options+=("$1"); shift ;;
    --fosc) [ $# -ge 2 ] || usage_error "$usage"; given=$2; options+=("$1" "$2"); shift 2 ;;
    --stimulus) stimulus_option "$@"; shift "$shifted" ;;
    --from) [ $# -ge 2 ] || usage_error "$usage"; from=$2; shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
part=$2 cycles=$3
part_facts "$part"
count_argument CYCLES "$cycles"
if [ -n "$given" ]; then
  board_fosc "$given"
  instruction_rate
  wanted[fosc]=$fosc
fi
find_image "$1"
need ghdl icebox_vlog verilator make g++ python3
find_cells
find_converter

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$from" ]; then
  read_build "$from"
  build=$(cd "$from" && pwd)
else
  build=$work/build
  if ! bash "$hdl/fpga/build.sh" "${options[@]}" "$image" "$part" "$build"; then
    [ -f "$build/system.bin" ] || fail "the build failed"
  fi
fi
[ -n "$from" ] || read_build "$build"
for key in device memory fosc; do
  [ -z "${wanted[$key]:-}" ] || [ "${wanted[$key]}" = "${built[$key]}" ] ||
    fail "the build in '$from' has $key ${built[$key]}, not ${wanted[$key]}"
done
[ "${built[part]}" = "$part" ] || fail "the build in '$from' is for ${built[part]}, not $part"
fosc=${built[fosc]}
# The build has said what a missing config word means.
[ -n "$from" ] || export HDL_CONFIG_SAID=1
image_facts "$image"
export HDL_CONFIG_SAID=1
[ "${setup[word]}" = "${built[config]}" ] ||
  fail "the image's config word ${setup[word]} is not the build's ${built[config]}: build it again"
cp "$build/build.txt" "$work/build.txt"

cd "$work"
convert "$image" prog.HEX -stdlogic
# The levels from outside: the stimulus file's, every port pin it does not
# name low (given.csv, which the traces get too), the MCLR pin high until
# it changes it.
python3 "$hdl/fpga/pins.py" stimulus build.txt "${stimulus:--}" "${setup[held]}" given.csv \
  rtl_stimulus.txt chip_stimulus.txt
clocks=$(python3 "$hdl/fpga/pins.py" clocks build.txt "$cycles")

# The RTL: the same generics as the build, the program's words from
# morvelin's PICROM for the block RAM.
rtl() {
  local memory=$hdl/fpga/memory_rom.vhd
  mkdir rtl && cd rtl &&
    analyse_synth --std=08 &&
    ghdl -a --std=08 ../prog.HEX.VHD &&
    if [ "${built[memory]}" = bram ]; then
      memory=$hdl/fpga/memory_bram.vhd &&
        program_words ../prog.HEX.VHD &&
        words_package program.hex >program_words.vhd &&
        ghdl -a --std=08 program_words.vhd
    fi &&
    ghdl -a --std=08 "$hdl/fpga/program_memory.vhd" "$memory" "${core_files[@]}" \
      "$hdl/fpga/clock_enable.vhd" "$hdl/fpga/pic12_system.vhd" "$hdl/fpga/ports_tb.vhd" &&
    ghdl --elab-run --std=08 ports_tb -gCLOCKS="$clocks" -gSTIMULUS=../rtl_stimulus.txt \
      -gPART="$part" -gCONFIG=$((16#${setup[word]})) -gWDT_CYCLES="${setup[wdt_cycles]}" \
      -gWDT_MILLI="${setup[wdt_milli]}" \
      -gSTEP="${built[step]}" -gMODULUS="${built[modulus]}" -gPOWER_ON="${built[power_on]}" \
      --ieee-asserts=disable
}

# A netlist under Verilator: its pins opened (pads.py), compiled with the
# cell models and ports_tb.cpp, then run.
verilate() {  # name, netlist
  mkdir "$1" && cd "$1" &&
    python3 "$hdl/fpga/pads.py" "$2" "$(port_pins | cut -d ' ' -f 1 | paste -sd ' ')" >chip.v &&
    board_harness_pins >pins.h &&
    verilator --cc --exe --build -j 4 -Wno-fatal -Wno-lint -Wno-style -DNO_ICE40_DEFAULT_ASSIGNMENTS \
      --top-module pic12_board -CFLAGS "-I$PWD" --Mdir obj -o sim chip.v "$cells" "$hdl/fpga/ports_tb.cpp" &&
    obj/sim "$clocks" ../chip_stimulus.txt pins.txt
}

netlist() {
  if [ "${built[memory]}" = bram ]; then
    python3 "$hdl/fpga/ram_init.py" "$build/netlist.v" "$build/placeholder.asc" "$build/system.asc" \
      >netlist.v
  else
    cp "$build/netlist.v" netlist.v
  fi && verilate netlist "$work/netlist.v"
}

routed() {
  icebox_vlog -p "$build/pins.pcf" -n pic12_board "$build/system.asc" >routed.v &&
    verilate routed "$work/routed.v"
}

# The traces: the core's, and where gpsim has the part and the stimulus no
# MCLR pin of its own, gpsim's as far as lockstep.sh's comparison
# (hdl/sim/lockstep.py) finds it in step with the core's.
gpsim=yes
[ "${facts[gpsim]}" != - ] || gpsim="gpsim 0.31 has no $part"
if [ "${facts[mclre]}" = - ] && grep -q '^[0-9]*,mclr,' given.csv; then
  gpsim="gpsim has no MCLR pin on $part"
fi
traces() {
  local given=(--stimulus given.csv --fosc "$fosc")
  "$hdl/trace.sh" "${given[@]}" --early-fetch "$image" "$part" "$cycles" stdlogic >core.csv &&
    if [ "$gpsim" = yes ]; then
      "$hdl/gpsim-trace.sh" "${given[@]}" "$image" "$part" "$cycles" >gpsim.csv &&
        python3 "$hdl/sim/lockstep.py" gpsim.csv core.csv "$image" "$part" stdlogic "$fosc" \
          given.csv >lockstep.txt
    fi
}

# The four run at once, each with its log and its time.
for job in rtl netlist routed traces; do
  (
    start=$(date +%s%N)
    status=0
    "$job" >"$work/$job.log" 2>&1 || status=$?
    echo "$status $((($(date +%s%N) - start) / 100000000))" >"$work/$job.done"
  ) &
done
wait
for job in rtl netlist routed traces; do
  read -r status tenths <"$work/$job.done"
  if [ "$status" != 0 ]; then
    cat "$work/$job.log" >&2
    fail "$job failed"
  fi
  times+=("$job $((tenths / 10)).$((tenths % 10)) s")
done
print_times

compared=(core core.csv "$cycles")
if [ "$gpsim" = yes ]; then
  cat lockstep.txt
  read -r matched _ <lockstep.txt
  compared+=(gpsim gpsim.csv "$matched")
else
  echo "$gpsim: the pins are compared with the core's trace"
fi
python3 "$hdl/fpga/pins.py" compare build.txt "$cycles" rtl/drive.txt netlist/pins.txt routed/pins.txt \
  "${compared[@]}"
