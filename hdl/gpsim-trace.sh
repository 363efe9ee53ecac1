#!/usr/bin/env bash
# Runs a program in gpsim 0.31 (no GUI) and prints its trace in the columns
# of hdl/trace.sh (hdl/sim/gpsim_trace.py does the work; hdl/sim/README.md
# says how it reads gpsim).
set -euo pipefail
script=gpsim-trace.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"

usage="usage: hdl/gpsim-trace.sh [--stimulus FILE] [--fosc HZ] IMAGE PART N"
help="Runs IMAGE (prog finds prog.HEX, else prog.hex) in gpsim as PART, a part
gpsim has, for N instructions from reset and prints the trace in hdl/trace.sh's
columns. gpsim gets a copy of the image whose empty program words hold 0 (a
NOP, as morvelin's ROM answers) and, where it has none, the config word 0xFFF.

options:
  --stimulus FILE   drive the pins as FILE says (hdl/sim/README.md)
  --fosc HZ         gpsim's clock (default 4000000), which sets the
                    watchdog's period in instruction cycles
  -h, --help        this text"

stimulus='' fosc=$default_fosc
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) show_help ;;
    --stimulus) option_value "$@"; stimulus=$(input_file "stimulus file" "$2"); shift 2 ;;
    --fosc) option_value "$@"; fosc_argument "$2"; fosc=$2; shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
declare -A part
part_facts part "$2"
gpsim_part part
count_argument N "$3"
image=$(find_image "$1")
need gpsim srec_cat stdbuf python3
# shellcheck disable=SC2034  # image_facts fills it, by name
declare -A image_setup
image_facts image_setup "$image" "${part[part]}" "$fosc"
exec python3 "$hdl/sim/gpsim_trace.py" --image "$image" --part "${part[part]}" \
  --count "$((10#$3))" --fosc "$fosc" ${stimulus:+--stimulus "$stimulus"}
