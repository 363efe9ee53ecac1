#!/usr/bin/env bash
# Builds a program into an iCE40 bitstream: the bundled core and the
# program's memory (pic12_system.vhd) inside the chip's pins (board.sh)
# through GHDL's synthesis, yosys, nextpnr-ice40 with the board's pin file
# and icepack. Prints the time of each step, the cells used, and as its
# last line
#   build: N SB_LUT4, M SB_RAM40_4K, F MHz (target T MHz)
# N and M are the cells of yosys's netlist (its stat), F the maximum
# frequency nextpnr reports for the routed design and T the clock it was
# asked for. Status 1 when the design does not fit the device or F is
# below T.
#
#   hdl/fpga/build.sh [--device hx8k|up5k] [--bram] IMAGE PART OUTDIR
#
# --device: the iCE40-HX8K breakout board (CT256, hx8k.pcf; the default) or
# an UP5K board in SG48 (up5k.pcf). The program memory is morvelin's
# PICROM mapped to LUTs by hdl/rom/rom_luts.ys, or with --bram the words
# read out of that PICROM under GHDL (hdl/rom/rom_dump_tb.vhd) in block
# RAM, read on the clock edge. Targets: 12 MHz on the UP5K (its board's
# clock), 40 MHz on the HX8K with block RAM and 25 MHz with the LUT ROM.
# PART is one of the parts in hdl/lib/parts.tsv. OUTDIR receives system.v
# (GHDL's netlist), board.v, netlist.v and system.json (yosys's), pins.pcf,
# system.asc, report.json (nextpnr's) and system.bin, and the tools' logs.
# MORVELIN names the converter, by default build/morvelin in the
# repository. Needs the Debian packages ghdl, yosys, nextpnr-ice40 and
# fpga-icestorm.
set -euo pipefail
script=build.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"

usage="usage: hdl/fpga/build.sh [--device hx8k|up5k] [--bram] IMAGE PART OUTDIR"
device_options hx8k
bram=false
while [ $# -gt 0 ]; do
  case $1 in
    --device) [ $# -ge 2 ] || usage_error "$usage"; device_options "$2"; shift 2 ;;
    --bram) bram=true; shift ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
out=$3
part_facts "$2"
generics=("PART=$2")
find_image "$1"
need ghdl yosys nextpnr-ice40 icepack
find_converter
if $bram; then
  memory=$hdl/fpga/memory_bram.vhd
  target=$([ "$device" = up5k ] && echo 12 || echo 40)
  rom_luts=
else
  memory=$hdl/fpga/memory_rom.vhd
  target=$([ "$device" = up5k ] && echo 12 || echo 25)
  rom_luts="script $hdl/rom/rom_luts.ys;"
fi
mkdir -p "$out"
cd "$out"

# Chained with &&: errexit does not act inside a function that step tests.
# The block RAM's words are what PICROM answers at each address.
synthesize() {
  rm -f ./*.cf &&
    analyse_synth --std=08 &&
    ghdl -a --std=08 prog.HEX.VHD &&
    if $bram; then
      ghdl -a --std=08 "$hdl/rom/rom_dump_tb.vhd" &&
        ghdl --elab-run --std=08 rom_dump_tb --ieee-asserts=disable &&
        ghdl -a --std=08 program_words.vhd
    fi &&
    ghdl -a --std=08 "$hdl/fpga/program_memory.vhd" "$memory" "${core_files[@]}" "$hdl/fpga/pic12_system.vhd" &&
    ghdl --synth --std=08 "${generics[@]/#/-g}" --out=verilog pic12_system >system.v
}

convert "$image" prog.HEX -stdlogic
step "ghdl --synth" ghdl.log synthesize
board_top >board.v
board_pcf >pins.pcf
# Hiding GHDL's wire names first spares yosys time on a large ROM; the
# ROM is mapped before proc (rom_luts.ys says why). GHDL's Verilog must not
# need a latch: the core has none, and one here means a mux lost its
# default branch on the way.
step yosys yosys.log yosys -q -l synth.log -p "
  read_verilog system.v board.v; hierarchy -top pic12_board; rename -hide w:*;
  $rom_luts proc; select -assert-none t:\$dlatch t:\$adlatch t:\$dlatchsr;
  synth_ice40 -top pic12_board -json system.json;
  tee -q -o stat.txt stat; write_verilog -noattr netlist.v"
# Timing is allowed to fail, so that the routed design and its frequency
# come out; the status below says whether it met the target.
step nextpnr-ice40 nextpnr.log nextpnr-ice40 "${nextpnr[@]}" --pcf pins.pcf \
  --freq "$target" --timing-allow-fail --json system.json --asc system.asc \
  --report report.json
step icepack icepack.log icepack system.asc system.bin
print_times

luts=$(cell_count SB_LUT4 stat.txt)
rams=$(cell_count SB_RAM40_4K stat.txt)
grep -E '(ICESTORM_LC|ICESTORM_RAM|SB_IO):' nextpnr.log | sed 's/^Info:[[:space:]]*//'
fmax=$(grep 'Max frequency for clock' nextpnr.log | tail -n 1 |
  sed -E 's/.*: ([0-9.]+) MHz.*/\1/')
[ -n "$fmax" ] || fail "nextpnr reported no maximum frequency"
echo "build: $luts SB_LUT4, $rams SB_RAM40_4K, $fmax MHz (target $target MHz)"
# The target is whole megahertz: F meets it when its whole part does.
((${fmax%%.*} >= target))
