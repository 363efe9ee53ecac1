#!/usr/bin/env bash
# Runs a program image on the bundled 12-bit core and prints its trace: a
# CSV line per instruction with the state after it (hdl/sim/README.md says
# what each column holds). The image is converted with morvelin into a ROM
# of the flavour given and the core runs it under GHDL (hdl/sim/core.sh),
# or compiled by Verilator (--fast).
set -euo pipefail
script=trace.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"
# shellcheck source=sim/core.sh
source "$hdl/sim/core.sh"

usage="usage: hdl/trace.sh [--fast|--both] [--every K] [--from C] [--checkpoint K] [--stimulus FILE] [--listing FILE.lst] [--wave FILE.ghw|FILE.vcd] [--pins FILE.vcd] [--uart PIN:BAUD [--trace FILE]] [--early-fetch] [--fosc HZ] IMAGE PART N [viewlogic|stdlogic]"
help="Runs IMAGE (an Intel HEX file; prog finds prog.HEX, else prog.hex) on the
bundled core as PART (p16c54, 12F509, PIC12C509, ...: hdl/lib/parts.tsv) for
N instructions from reset (with --checkpoint: N cycles), through morvelin's
ROM in the flavour given (viewlogic by default), and prints the trace: a
header, then a CSV line per instruction with the state after it and the
instruction's mnemonic (hdl/sim/README.md says what each column holds).
Fewer than N lines come out where the program sleeps with nothing left to
wake it. MORVELIN names the converter (default build/morvelin).

options:
  --fast            run the core compiled by Verilator (hdl/fast): the same
                    trace, hundreds of times faster
  --both            run it under GHDL and compiled; fail where they differ
  --every K         print every Kth instruction's line, and the last
  --from C          (--fast) print the lines of instructions that start in
                    cycle C or later
  --checkpoint K    (--fast) N counts cycles: print the state at the first
                    instruction boundary at or after every Kth cycle
  --stimulus FILE   drive the pins as FILE says (hdl/sim/README.md)
  --listing FILE    gpasm's listing of the program: a last column more, the
                    label at or before each instruction, with its offset
  --wave FILE       write every signal of the run, .ghw (GHDL) or .vcd, an
                    instruction cycle 11 ns of its time
  --pins FILE.vcd   write the pins alone (level, driven by the core, TRIS),
                    in real time at Fosc, and FILE.gtkw, a GTKWave view of
                    them by port
  --uart PIN:BAUD   print, instead of the trace, the bytes the program sends
                    on PIN as 8N1 serial at BAUD, raw; each framing error on
                    standard error with its cycle
  --trace FILE      with --uart, write the trace into FILE
  --early-fetch     read the ROM on the clock edge at the core's early fetch
                    address, as block RAM on the FPGA does
  --fosc HZ         the part's oscillator (default 4000000): the watchdog's
                    18 ms are counted in its instruction cycles
  -h, --help        this text"

declare -A run=([engine]=ghdl [every]=1 [from]='' [checkpoint]='' [wave]='' [pins]=no [early]=no
  [stimulus]='' [fosc]=$default_fosc [shown]='')
shown=() pins='' uart='' trace='' listing=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) show_help ;;
    --fast | --both)
      [ "${run[engine]}" = ghdl ] || usage_error "--fast and --both exclude each other; $usage"
      run[engine]=${1#--}
      shown+=("$1")
      shift ;;
    --every | --from | --checkpoint)
      option_value "$@"
      if [ "$1" = --from ]; then count_argument C "$2"; else count_argument K "$2"; fi
      run[${1#--}]=$((10#$2))
      shown+=("$1" "$2")
      shift 2 ;;
    --stimulus)
      option_value "$@"
      run[stimulus]=$(input_file "stimulus file" "$2")
      shown+=("$1" "$(basename "$2")")
      shift 2 ;;
    --wave)
      option_value "$@"
      case $2 in
        *.ghw | *.vcd) run[wave]=$(output_file waveform "$2") ;;
        *) usage_error "the waveform file must end in .ghw or .vcd: '$2'" ;;
      esac
      shift 2 ;;
    --pins)
      option_value "$@"
      [[ $2 == *.vcd ]] || usage_error "the pins' waveform must end in .vcd: '$2'"
      pins=$(output_file "pins' waveform" "$2") run[pins]=yes
      shift 2 ;;
    --uart) option_value "$@"; uart=$2 run[pins]=yes; shown+=("$1" "$2"); shift 2 ;;
    --trace) option_value "$@"; trace=$(output_file trace "$2"); shift 2 ;;
    --listing) option_value "$@"; listing=(--listing "$(input_file listing "$2")"); shift 2 ;;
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
count_argument N "$3"
run[flavour]=${4:-viewlogic}
flavour_argument "${run[flavour]}"
if [ "${run[engine]}" != fast ] && [ -n "${run[from]}${run[checkpoint]}" ]; then
  usage_error "--from and --checkpoint need --fast"
fi
if [ "${run[engine]}" = fast ] && [[ ${run[wave]} == *.ghw ]]; then
  usage_error "the compiled core writes VCD waveforms: --wave FILE.vcd"
fi
[ -z "$trace" ] || [ -n "$uart" ] || usage_error "--trace goes with --uart, which takes the trace's place"
[ -z "$uart" ] || python3 "$hdl/sim/uart.py" --part "${part[part]}" --fosc "${run[fosc]}" --uart "$uart" \
  --script "$script" --check || exit 2
run[image]=$(find_image "$1")
run[part]=${part[part]} run[steps]=$((10#$3)) run[shown]=${shown[*]}
need ghdl python3
converter=$(find_converter)
# shellcheck disable=SC2034  # image_facts fills it, by name
declare -A image_setup
image_facts image_setup "${run[image]}" "${run[part]}" "${run[fosc]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The copy keeps the image's name, so that morvelin's messages name it; a
# name with a dot is taken as it is, and the ROM gets .VHD added.
run[name]=$(basename "${run[image]}")
[[ ${run[name]} == *.* ]] || run[name]=${run[name]}.HEX
core_prepare run image_setup "$converter"
# The trace goes straight to standard output (file descriptor 3), or with
# --uart to the file --trace names, if any. The records of checkpoints are states, not
# instructions: no words. The compiled core writes the words itself, from
# words.py's table, at its own speed.
if [ -z "$uart" ]; then exec 3>&1; else exec 3>"${trace:-/dev/null}"; fi
if [ -n "${run[checkpoint]}" ]; then
  core_trace run image_setup >&3
elif [ "${run[engine]}" = fast ]; then
  python3 "$hdl/sim/words.py" "${listing[@]}" --table words.txt
  run[words]=words.txt
  core_trace run image_setup >&3
else
  core_trace run image_setup >states.csv
  python3 "$hdl/sim/words.py" "${listing[@]}" states.csv >&3
fi
[ -z "$pins" ] || python3 "$hdl/sim/pinwave.py" --part "${run[part]}" --fosc "${run[fosc]}" \
  --vcd "$pins" pins.txt
if [ -n "$uart" ]; then
  python3 "$hdl/sim/uart.py" --part "${run[part]}" --fosc "${run[fosc]}" --uart "$uart" \
    --script "$script" pins.txt
fi
