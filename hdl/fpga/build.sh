#!/usr/bin/env bash
# Builds a program into an iCE40-HX8K bitstream: the bundled core and the
# program's ROM (pic12_system.vhd) through GHDL's synthesis, yosys
# synth_ice40, nextpnr-ice40 with the pins in hx8k.pcf and a 12 MHz clock
# constraint, and icepack. Prints the cells used, nextpnr's maximum
# frequency and the time of each step.
#
#   hdl/fpga/build.sh IMAGE PART OUTDIR
#
# PART is one of the parts in hdl/lib/parts.tsv. OUTDIR
# receives system.v (GHDL's netlist), netlist.v and system.json (yosys's),
# system.asc and system.bin, and the tools' logs. MORVELIN names the
# converter, by default build/morvelin in the repository. Needs the Debian
# packages ghdl, yosys, nextpnr-ice40 and fpga-icestorm.
set -euo pipefail
script=build.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"

[ $# -eq 3 ] || usage_error "usage: hdl/fpga/build.sh IMAGE PART OUTDIR"
out=$3
part_facts "$2"
generics=("PART=$2")
find_image "$1"
need ghdl yosys nextpnr-ice40 icepack
find_converter
mkdir -p "$out"
cd "$out"

# Chained with &&: errexit does not act inside a function that step tests.
synthesize() {
  rm -f ./*.cf &&
    analyse_synth --std=08 &&
    ghdl -a --std=08 prog.HEX.VHD "${core_files[@]}" "$hdl/fpga/pic12_system.vhd" &&
    ghdl --synth --std=08 "${generics[@]/#/-g}" --out=verilog pic12_system >system.v
}

convert "$image" prog.HEX -stdlogic
step "ghdl --synth" ghdl.log synthesize
# GHDL's Verilog must not need a latch: the core has none, and one here
# means a mux lost its default branch on the way.
step yosys yosys.log yosys -q -l synth.log -p "
  read_verilog system.v; hierarchy -top pic12_system; proc;
  select -assert-none t:\$dlatch t:\$adlatch t:\$dlatchsr;
  rename -hide w:*; synth_ice40 -top pic12_system -json system.json;
  tee -q -o stat.txt stat; write_verilog -noattr netlist.v"
step nextpnr-ice40 nextpnr.log nextpnr-ice40 --hx8k --package ct256 \
  --pcf "$hdl/fpga/hx8k.pcf" --freq 12 --json system.json --asc system.asc
step icepack icepack.log icepack system.asc system.bin
print_times

awk '$1 ~ /^SB_/ { printf "%s %s\n", $1, $2 }' stat.txt
grep -E '(ICESTORM_LC|ICESTORM_RAM|SB_IO):' nextpnr.log | sed 's/^Info:[[:space:]]*//'
grep 'Max frequency for clock' nextpnr.log | tail -n 1 | sed 's/^Info:[[:space:]]*//'
