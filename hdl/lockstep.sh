#!/usr/bin/env bash
# Runs a program on the bundled core (hdl/sim/core.sh, as hdl/trace.sh
# runs it) and in gpsim, and compares the two instruction by instruction
# (hdl/sim/lockstep.py), or with --checkpoint the compiled core and gpsim's
# run mode at checkpoints (hdl/sim/checkpoint.py). Where gpsim departs from
# the data sheets (hdl/sim/departures.py), the core's line is checked
# against the data sheets instead.
set -euo pipefail
script=lockstep.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"
# shellcheck source=sim/core.sh
source "$hdl/sim/core.sh"

usage="usage: hdl/lockstep.sh [--fast [--checkpoint K]|--both] [--stimulus FILE] [--early-fetch] [--fosc HZ] IMAGE PART N [viewlogic|stdlogic]"
help="Runs IMAGE (prog finds prog.HEX, else prog.hex) as PART, a part gpsim has,
for N instructions on the bundled core (through morvelin's ROM in the flavour
given, viewlogic by default) and in gpsim 0.31, and compares the two traces
line by line, all N. At the first line that differs it names the instruction and
the columns, shows both lines and ends with status 1. Where gpsim departs from
the data sheets, the core's line there is checked against the data sheets
instead, gpsim is given the core's state and the comparison goes on; the last
line says how many instructions matched and each departure followed. MORVELIN
names the converter (default build/morvelin).

options:
  --fast            the core compiled by Verilator instead of GHDL
  --both            the core under GHDL and compiled, which must agree
  --checkpoint K    (--fast) N counts cycles: compare the compiled core with
                    gpsim's run mode at the first instruction boundary at or
                    after every Kth cycle, line by line where one differs
  --stimulus FILE   drive the pins of both as FILE says (hdl/sim/README.md)
  --early-fetch     the core reads its ROM on the clock edge, as on the FPGA
  --fosc HZ         the part's oscillator (default 4000000)
  -h, --help        this text"

declare -A run=([engine]=ghdl [every]=1 [from]='' [checkpoint]='' [wave]='' [pins]=no [early]=no
  [stimulus]='' [fosc]=$default_fosc [shown]='')
shown=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) show_help ;;
    --fast | --both)
      [ "${run[engine]}" = ghdl ] || usage_error "--fast and --both exclude each other; $usage"
      run[engine]=${1#--}
      shown+=("$1")
      shift ;;
    --checkpoint)
      option_value "$@"
      count_argument K "$2"
      run[checkpoint]=$((10#$2))
      shown+=("$1" "$2")
      shift 2 ;;
    --stimulus)
      option_value "$@"
      run[stimulus]=$(input_file "stimulus file" "$2")
      shown+=("$1" "$(basename "$2")")
      shift 2 ;;
    --early-fetch)
      run[early]=yes
      shown+=("$1")
      shift ;;
    --fosc)
      option_value "$@"
      fosc_argument "$2"
      run[fosc]=$2
      shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  usage_error "$usage"
fi
declare -A part
part_facts part "$2"
gpsim_part part
count_argument N "$3"
run[flavour]=${4:-viewlogic}
flavour_argument "${run[flavour]}"
if [ -n "${run[checkpoint]}" ] && [ "${run[engine]}" != fast ]; then
  usage_error "--checkpoint needs --fast"
fi
run[image]=$(find_image "$1")
run[part]=${part[part]} run[steps]=$((10#$3)) run[shown]=${shown[*]}
need ghdl python3 gpsim srec_cat stdbuf
converter=$(find_converter)
# shellcheck disable=SC2034  # image_facts fills it, by name
declare -A image_setup
image_facts image_setup "${run[image]}" "${run[part]}" "${run[fosc]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
run[name]=$(basename "${run[image]}")
[[ ${run[name]} == *.* ]] || run[name]=${run[name]}.HEX
core_prepare run image_setup "$converter"

compared=(--image "${run[image]}" --part "${run[part]}" --flavour "${run[flavour]}" --fosc "${run[fosc]}"
  --case "$(run_case run)")
[ -z "${run[stimulus]}" ] || compared+=(--stimulus "${run[stimulus]}")
if [ -n "${run[checkpoint]}" ]; then
  # a core that writes its port latches, which gpsim is given with the
  # core's state; checkpoint.py names the pins' file itself
  run[pins]=yes
  core=$(fast_prepare run image_setup)
  run[pins]=no
  mapfile -t options < <(fast_options run image_setup)
  python3 "$hdl/sim/checkpoint.py" "${compared[@]}" --core "$core" --words program.hex \
    --every "${run[checkpoint]}" --cycles "${run[steps]}" "${options[@]/#/--core-option=}"
  exit
fi
# the core's pins give its port latches where gpsim is given the core's state
run[pins]=yes
core_trace run image_setup >core.csv
python3 "$hdl/sim/lockstep.py" "${compared[@]}" --count "${run[steps]}" --pins pins.txt core.csv
