#!/usr/bin/env bash
# Checks the synthesized core and ROM against the RTL: builds IMAGE for
# PART with build.sh, then runs the same program for CYCLES clock cycles
# on the RTL under GHDL (ports_tb.vhd) and on yosys's netlist under Icarus
# Verilog with yosys's iCE40 cell models (ports_tb.v), and requires the
# port latches and TRIS, and port 6's pull-ups, of both to agree in every
# cycle. On a difference it names the first cycle that differs.
#
#   hdl/fpga/compare.sh IMAGE PART CYCLES
#
# PART as for build.sh; MORVELIN names the converter. Needs the Debian
# packages ghdl, yosys, nextpnr-ice40, fpga-icestorm and iverilog.
set -euo pipefail
script=compare.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"

[ $# -eq 3 ] || usage_error "usage: hdl/fpga/compare.sh IMAGE PART CYCLES"
part=$2 cycles=$3
part_facts "$part"
generics=("PART=$part")
[[ $cycles =~ ^[1-9][0-9]*$ ]] || usage_error "CYCLES must be a positive number, not '$cycles'"
find_image "$1"
need iverilog vvp
find_cells

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$hdl/fpga/build.sh" "$image" "$part" "$work/build"
mkdir "$work/rtl" "$work/netlist"

# Chained with &&, so that the first failing command stops the run.
cd "$work/rtl"
{ analyse_synth --std=08 &&
    ghdl -a --std=08 ../build/prog.HEX.VHD "${core_files[@]}" \
      "$hdl/fpga/pic12_system.vhd" "$hdl/fpga/ports_tb.vhd" &&
    ghdl --elab-run --std=08 ports_tb -gCYCLES="$cycles" "${generics[@]/#/-g}" \
      --ieee-asserts=disable; } >ghdl.log 2>&1 ||
  { cat ghdl.log >&2; fail "RTL simulation failed"; }

# Icarus Verilog 11 cannot parse the default port values in the cell
# models. A netlist with a combinational loop would never finish a cycle.
cd "$work/netlist"
{ iverilog -g2005 -DNO_ICE40_DEFAULT_ASSIGNMENTS -Pports_tb.CYCLES="$cycles" -o sim \
    "$hdl/fpga/ports_tb.v" ../build/netlist.v "$cells" &&
    timeout 600 vvp -n sim; } >vvp.log 2>&1 ||
  { cat vvp.log >&2; fail "netlist simulation failed or did not finish"; }

if cmp -s "$work/rtl/ports.txt" "$work/netlist/ports.txt"; then
  echo "ports, TRIS and pull-ups agree in all $cycles cycles"
  exit 0
fi
echo "columns: cycle, latches of ports 5, 6, 7, TRIS of ports 5, 6, 7, pull-ups of port 6"
awk '
  NR == FNR { rtl[FNR] = $0; next }
  $0 != rtl[FNR] { print "first difference:"; print "  RTL:     " rtl[FNR]; print "  netlist: " $0; exit }
' "$work/rtl/ports.txt" "$work/netlist/ports.txt"
exit 1
