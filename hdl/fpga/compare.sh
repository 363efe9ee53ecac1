#!/usr/bin/env bash
# Checks the chip against the RTL on its pins: builds IMAGE for PART with
# build.sh (the same --device and --bram), then runs the same program for
# CYCLES clock cycles on the RTL under GHDL (ports_tb.vhd), on yosys's
# netlist and on the routed design read back from the bitstream with
# icebox_vlog, both under Icarus Verilog (ports_tb.v), and requires every
# pin to agree in every cycle: driven or not (its TRIS bit), and the level
# it is driven to (its latch). On a difference it names the first cycle
# that differs.
#
#   hdl/fpga/compare.sh [--device hx8k|up5k] [--bram] IMAGE PART CYCLES
#
# PART as for build.sh; a build that misses its clock target is still
# compared. MORVELIN names the converter. Needs the Debian packages ghdl,
# yosys, nextpnr-ice40, fpga-icestorm and iverilog.
set -euo pipefail
script=compare.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"

usage="usage: hdl/fpga/compare.sh [--device hx8k|up5k] [--bram] IMAGE PART CYCLES"
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --device) [ $# -ge 2 ] || usage_error "$usage"; device_options "$2"; options+=("$1" "$2"); shift 2 ;;
    --bram) options+=("$1"); shift ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
part=$2 cycles=$3
part_facts "$part"
count_argument CYCLES "$cycles"
find_image "$1"
need iverilog vvp icebox_vlog
find_cells

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
if ! bash "$hdl/fpga/build.sh" "${options[@]}" "$image" "$part" "$build"; then
  [ -f "$build/system.bin" ] || fail "the build failed"
fi

# The RTL in the library build.sh analysed: the pins as the chip would
# drive them, from each port's latches and TRIS.
cd "$build"
{ ghdl -a --std=08 "$hdl/fpga/ports_tb.vhd" &&
    ghdl --elab-run --std=08 ports_tb -gCYCLES="$cycles" -gPART="$part" \
      --ieee-asserts=disable; } >ports_tb.log 2>&1 ||
  { cat ports_tb.log >&2; fail "RTL simulation failed"; }
port_pins >port_pins.txt
# ports.txt: per cycle the cycle, the latches of ports 5-7 and their TRIS
# as binary, most significant bit first, then the pull-ups.
ports=() bits=()
while read -r _ port bit; do
  ports+=("$port") bits+=("$bit")
done <port_pins.txt
while read -r -a fields; do
  line="${fields[0]} "
  for i in "${!ports[@]}"; do
    port=${ports[i]} at=$((7 - bits[i]))
    if [ "${fields[port - 1]:at:1}" = 1 ]; then
      line+=z
    else
      line+=${fields[port - 4]:at:1}
    fi
  done
  echo "$line"
done <ports.txt >"$work/rtl.txt"
board_tb_pins >"$work/pins.vh"

# Icarus Verilog 11 cannot parse the default port values in the cell
# models. A design with a combinational loop would never finish a cycle.
# Chained with &&: errexit does not act inside a function that step tests.
# shellcheck disable=SC2317  # run through step, which shellcheck cannot follow
simulate() {  # name, Verilog files...
  local name=$1
  shift
  mkdir "$work/$name" && cd "$work/$name" &&
    iverilog -g2005 -DNO_ICE40_DEFAULT_ASSIGNMENTS -I"$work" -Pports_tb.CYCLES="$cycles" \
      -o sim "$hdl/fpga/ports_tb.v" "$@" &&
    timeout 600 vvp -n sim
}
step "netlist simulation" "$work/netlist.log" simulate netlist "$build/netlist.v" "$cells"
step icebox_vlog "$work/icebox_vlog.log" \
  sh -c "icebox_vlog -p '$build/pins.pcf' -n pic12_board '$build/system.asc' >'$work/routed.v'"
step "routed simulation" "$work/routed.log" simulate routed "$work/routed.v" "$cells"

status=0
echo "columns: cycle, then per pin ($(cut -d ' ' -f 1 "$build/port_pins.txt" | paste -sd ' ')) 0 or 1 driven, z not driven"
for design in netlist routed; do
  if cmp -s "$work/rtl.txt" "$work/$design/pins.txt"; then
    echo "$design: the pins agree with the RTL in all $cycles cycles"
  else
    while IFS= read -r got <&3; do
      IFS= read -r want <&4 || want=''
      if [ "$got" != "$want" ]; then
        echo "$design: first difference in cycle ${got%% *}:"
        echo "  RTL:     $want"
        echo "  $design: $got"
        break
      fi
    done 3<"$work/$design/pins.txt" 4<"$work/rtl.txt"
    status=1
  fi
done
print_times
exit $status
