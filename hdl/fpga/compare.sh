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
here=$(cd "$(dirname "$0")" && pwd)
hdl=$(dirname "$here")
root=$(dirname "$hdl")

[ $# -eq 3 ] || { echo "usage: $0 IMAGE PART CYCLES" >&2; exit 2; }
image=$1 part=$2 cycles=$3
source "$hdl/parts.sh"
part_generics "$part"
[[ $cycles =~ ^[1-9][0-9]*$ ]] || { echo "CYCLES must be a positive number, not '$cycles'" >&2; exit 2; }
[ -f "$image" ] || { echo "no image $image" >&2; exit 2; }
command -v iverilog >/dev/null || { echo "iverilog is missing: install the Debian package iverilog" >&2; exit 1; }
cells=$(dirname "$(command -v yosys)")/../share/yosys/ice40/cells_sim.v
[ -f "$cells" ] || { echo "yosys's iCE40 cell models are missing: $cells" >&2; exit 1; }
image=$(cd "$(dirname "$image")" && pwd)/$(basename "$image")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/build.sh" "$image" "$part" "$work/build"
mkdir "$work/rtl" "$work/netlist"

# Chained with &&, so that the first failing command stops the run.
cd "$work/rtl"
{ ghdl -a --std=08 --work=synth "$root/tests/vhdl/stdsynth.vhd" "$root/tests/vhdl/pack1164.vhd" &&
    ghdl -a --std=08 ../build/prog.VHD "$hdl/core/pic12_core.vhd" \
      "$here/pic12_system.vhd" "$here/ports_tb.vhd" &&
    ghdl --elab-run --std=08 ports_tb -gCYCLES="$cycles" "${generics[@]/#/-g}" \
      --ieee-asserts=disable; } >ghdl.log 2>&1 ||
  { cat ghdl.log >&2; echo "RTL simulation failed" >&2; exit 1; }

# Icarus Verilog 11 cannot parse the default port values in the cell
# models. A netlist with a combinational loop would never finish a cycle.
cd "$work/netlist"
{ iverilog -g2005 -DNO_ICE40_DEFAULT_ASSIGNMENTS -Pports_tb.CYCLES="$cycles" -o sim \
    "$here/ports_tb.v" ../build/netlist.v "$cells" &&
    timeout 600 vvp -n sim; } >vvp.log 2>&1 ||
  { cat vvp.log >&2; echo "netlist simulation failed or did not finish" >&2; exit 1; }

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
