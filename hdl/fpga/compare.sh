#!/usr/bin/env bash
# Checks the chip on its pins: builds the program with build.sh, or takes
# a build, and runs it at the board's clock on the RTL, on yosys's netlist
# and on the routed design read back from the bitstream, against the
# core's trace and gpsim's (hdl/fpga/README.md says what is compared).
set -euo pipefail
script=compare.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"
# shellcheck source=../sim/core.sh
source "$hdl/sim/core.sh"

usage="usage: hdl/fpga/compare.sh [--device hx8k|up5k|hx1k] [--bram] [--fosc HZ|max] [--pcf FILE] [--stimulus FILE] [--uart PIN:BAUD] [--from OUTDIR] IMAGE PART CYCLES"
help="Builds IMAGE (prog finds prog.HEX, else prog.hex) for PART as build.sh does,
or takes the build in OUTDIR, and runs it for CYCLES instruction cycles at the
board's clock on the RTL (GHDL), on yosys's netlist and on the routed design read
back from the bitstream (Verilator): the three must drive every pin alike at
every board clock, change the pins only where an instruction cycle starts, and
drive them as the core's trace and gpsim's say. The first difference names the
cycle, the board clock, the pin and the values. MORVELIN names the converter.

options:
  --device, --bram, --fosc, --pcf   as for build.sh; with --from --device,
                    --bram and --fosc must say what the build was made with, or
                    be left out
  --stimulus FILE   drive the pins from outside as FILE says (hdl/sim/README.md);
                    a pin nothing drives reads 1 on the chip, whose pins all
                    have the iCE40's pull-up
  --uart PIN:BAUD   print the bytes the chip sends on PIN as 8N1 serial at
                    BAUD, raw on standard output (the report then goes to
                    standard error)
  --from OUTDIR     take the build in OUTDIR (fresh, or from reprogram.sh),
                    which must hold IMAGE's program
  -h, --help        this text"

build_options=() stimulus='' from='' fosc=$default_fosc fosc_given=false device=hx8k shown=() uart=
declare -A wanted
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) show_help ;;
    --device) option_value "$@"; device=$2 wanted[device]=$2; build_options+=("$1" "$2"); shift 2 ;;
    --bram) wanted[memory]=bram; build_options+=("$1"); shift ;;
    --pcf) option_value "$@"; build_options+=("$1" "$(input_file "pin file" "$2")"); shift 2 ;;
    --fosc) option_value "$@"; fosc=$2 fosc_given=true; build_options+=("$1" "$2"); shift 2 ;;
    --stimulus)
      option_value "$@"
      stimulus=$(input_file "stimulus file" "$2")
      shown+=("$1" "$(basename "$2")")
      shift 2 ;;
    --uart) option_value "$@"; uart=$2; shift 2 ;;
    --from) option_value "$@"; from=$2; shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
cycles=$3
declare -A part board built
part_facts part "$2"
count_argument CYCLES "$cycles"
board_setup board "$device" "$fosc"
! $fosc_given || wanted[fosc]=${board[fosc]}
[ -z "$uart" ] || python3 "$hdl/sim/uart.py" --part "${part[part]}" --fosc "${board[fosc]}" --uart "$uart" \
  --script "$script" --check || exit 2
# With --uart, standard output is the chip's serial text, and the report and
# the build's go to standard error.
[ -z "$uart" ] || exec 3>&1 1>&2
image=$(find_image "$1")
need ghdl icebox_vlog verilator make g++ python3 gpsim srec_cat stdbuf
cells=$(cell_models)
converter=$(find_converter)
[ -z "$from" ] || read_build built "$from"
declare -A image_setup
# build.sh says what the user should know of the image, where it runs
image_facts image_setup "$image" "${part[part]}" "${board[fosc]}" "$([ -n "$from" ] || echo quiet)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$from" ]; then
  build=$(cd "$from" && pwd)
else
  build=$work/build
  if ! bash "$hdl/fpga/build.sh" "${build_options[@]}" "$image" "${part[part]}" "$build"; then
    [ -f "$build/system.bin" ] || fail "the build failed"
  fi
  read_build built "$build"
fi
for key in device memory fosc; do
  [ -z "${wanted[$key]:-}" ] || [ "${wanted[$key]}" = "${built[$key]}" ] ||
    fail "the build in '$from' has $key ${built[$key]}, not ${wanted[$key]}"
done
[ "${built[part]}" = "${part[part]}" ] || fail "the build in '$from' is for ${built[part]}, not ${part[part]}"
fosc=${built[fosc]}
[ "${image_setup[word]}" = "${built[config]}" ] ||
  fail "the image's config word ${image_setup[word]} is not the build's ${built[config]}: build it again"
image_facts image_setup "$image" "${part[part]}" "$fosc" quiet
cp "$build/build.txt" "$work/build.txt"
chip="$(basename "$image") on ${part[part]} (${built[device]}, program in ${built[memory]}, Fosc $fosc Hz"
[ ${#shown[@]} -eq 0 ] || chip+=", ${shown[*]}"
chip+=")"

cd "$work"
convert "$converter" "$image" prog.HEX stdlogic
[ -z "$from" ] || cmp -s prog.HEX.VHD "$build/prog.HEX.VHD" ||
  fail "the build in '$from' holds another program than $(basename "$image"): put it in with hdl/fpga/reprogram.sh (a --bram build), or build it again"
# The levels from outside: the stimulus file's, a 1 where nothing drives a
# pin (given.csv, which the traces get too).
python3 "$hdl/fpga/pins.py" stimulus --build build.txt ${stimulus:+--file "$stimulus"} \
  --given given.csv --rtl rtl_stimulus.txt --chip chip_stimulus.txt
clocks=$(python3 "$hdl/fpga/pins.py" clocks --build build.txt --cycles "$cycles")

# The RTL: the same generics as the build, the program's words from
# morvelin's PICROM for the block RAM.
rtl() {
  local memory=$hdl/fpga/memory_rom.vhd generics
  read -ra generics <<<"${image_setup[core]}"
  generics+=("STEP=${built[step]}" "MODULUS=${built[modulus]}" "POWER_ON=${built[power_on]}")
  mkdir rtl && cd rtl &&
    analyse_synth --std=08 &&
    ghdl -a --std=08 ../prog.HEX.VHD &&
    if [ "${built[memory]}" = bram ]; then
      memory=$hdl/fpga/memory_bram.vhd &&
        program_words ../prog.HEX.VHD "${part[words]}" &&
        python3 "$hdl/fpga/board.py" words program.hex >program_words.vhd &&
        ghdl -a --std=08 program_words.vhd
    fi &&
    ghdl -a --std=08 "$hdl/fpga/program_memory.vhd" "$memory" "${core_files[@]}" \
      "$hdl/fpga/clock_enable.vhd" "$hdl/fpga/pic12_system.vhd" "$hdl/fpga/ports_tb.vhd" &&
    ghdl --elab-run --std=08 ports_tb -gCLOCKS="$clocks" -gSTIMULUS=../rtl_stimulus.txt \
      "${generics[@]/#/-g}" --ieee-asserts=disable
}

# A netlist under Verilator: its pins opened (pads.py), compiled with the
# cell models and ports_tb.cpp, then run.
verilate() {  # name, netlist
  mkdir "$1" && cd "$1" &&
    python3 "$hdl/fpga/pads.py" "$2" "$(python3 "$hdl/fpga/board.py" ports --part "${part[part]}" |
      paste -sd ' ')" >chip.v &&
    cp "$build/pins.h" pins.h &&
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

# icebox_vlog reads a pin file without options: the pull-ups go
routed() {
  sed 's/ -pullup yes//' "$build/pins.pcf" >pins.pcf &&
    icebox_vlog -p pins.pcf -n pic12_board "$build/system.asc" >routed.v &&
    verilate routed "$work/routed.v"
}

# The traces: the core's, and where gpsim has the part and the stimulus
# does not take the part's MCLR pin of its own low (gpsim's 16C5x have
# none), gpsim's as far as lockstep.py's comparison finds it in step with
# the core's.
gpsim=yes
[ "${part[gpsim]}" != - ] || gpsim="gpsim 0.31 has no ${part[part]}"
if [ "${part[mclre]}" = - ] && grep -q '^[0-9]*,mclr,[^1]' given.csv; then
  gpsim="gpsim has no MCLR pin on ${part[part]}"
fi
# shellcheck disable=SC2034  # core_trace reads it, by name
declare -A run=([image]=$image [name]=trace.HEX [part]=${part[part]} [flavour]=stdlogic
  [steps]=$cycles [engine]=ghdl [every]=1 [from]='' [checkpoint]='' [wave]='' [pins]=yes [early]=yes
  [stimulus]=$work/given.csv [fosc]=$fosc [shown]="--early-fetch --stimulus given.csv")
traces() {
  core_prepare run image_setup "$converter" &&
    core_trace run image_setup >core.csv &&
    if [ "$gpsim" = yes ]; then
      python3 "$hdl/sim/lockstep.py" --image "$image" --part "${part[part]}" --flavour stdlogic \
        --fosc "$fosc" --stimulus given.csv --case "$(run_case run)" --count "$cycles" \
        --pins pins.txt --gpsim-trace gpsim.csv core.csv >lockstep.txt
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
    fail "$job failed on $chip"
  fi
  step_times+=("$job $((tenths / 10)).$((tenths % 10)) s")
done
print_times

compared=(--trace core core.csv "$cycles")
if [ "$gpsim" = yes ]; then
  cat lockstep.txt
  read -r matched _ <lockstep.txt
  compared+=(--trace gpsim gpsim.csv "$matched")
else
  echo "$gpsim: the pins are compared with the core's trace"
fi
python3 "$hdl/fpga/pins.py" compare --build build.txt --cycles "$cycles" --rtl rtl/drive.txt \
  --netlist netlist/pins.txt --routed routed/pins.txt --given given.csv --case "$chip" \
  "${compared[@]}"
[ -z "$uart" ] ||
  python3 "$hdl/fpga/pins.py" uart --build build.txt --uart "$uart" --rtl rtl/drive.txt \
    --outside rtl_stimulus.txt --clocks "$clocks" >&3
