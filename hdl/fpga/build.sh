#!/usr/bin/env bash
# Builds a program into an iCE40 bitstream: the bundled core and the
# program's memory (pic12_system.vhd) inside the chip's pins (board.sh)
# through GHDL's synthesis, yosys, nextpnr-ice40 with the board's pin file
# and icepack. Prints the time of each step, the cells used, and as its
# last line
#   build: N SB_LUT4, M SB_RAM40_4K, F MHz (target T MHz), instruction rate R MHz
# N and M are the cells of yosys's netlist (its stat), F the maximum
# frequency nextpnr reports for the routed design, T the board's clock,
# which it was asked for, and R the instruction cycles per second. Status
# 1 when the design does not fit the device or F is below T.
#
#   hdl/fpga/build.sh [--device hx8k|up5k|hx1k] [--bram] [--fosc HZ|max]
#                     IMAGE PART OUTDIR
#
# --device: the iCE40-HX8K breakout board (CT256, hx8k.pcf; the default),
# an UP5K board in SG48 (up5k.pcf) or the iCEstick (HX1K in TQ144,
# hx1k.pcf), each with a 12 MHz clock. The program memory is morvelin's
# PICROM mapped to LUTs by hdl/rom/rom_luts.ys, or with --bram the words
# read out of that PICROM under GHDL (hdl/rom/rom_dump_tb.vhd) in block
# RAM: the design is placed and routed with random words there
# (icebram -g), which icebram then replaces with the program's, so that
# hdl/fpga/reprogram.sh can put another program in without synthesis.
# --fosc: the part's oscillator, in Hz (default 4000000); the core makes
# one instruction cycle every 4 / Fosc seconds of the board's clock, and
# its watchdog times out after 18 ms at that rate (hdl/lib: the image's
# facts). max, or at most 4 times the board's clock: one instruction cycle
# a clock. The image's config word sets the watchdog and MCLR as in
# hdl/trace.sh. PART is one of the parts in hdl/lib/parts.tsv. OUTDIR
# receives system.v (GHDL's netlist), board.v, netlist.v and system.json
# (yosys's), pins.pcf, system.asc, report.json (nextpnr's) and system.bin,
# with --bram placeholder.hex, placeholder.asc (the routed design with the
# random words) and program.hex (the program's), build.txt (what
# compare.sh and reprogram.sh read of the build), and the tools' logs.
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

usage="usage: hdl/fpga/build.sh [--device hx8k|up5k|hx1k] [--bram] [--fosc HZ|max] IMAGE PART OUTDIR"
device_options hx8k
bram=false given=''
while [ $# -gt 0 ]; do
  case $1 in
    --device) [ $# -ge 2 ] || usage_error "$usage"; device_options "$2"; shift 2 ;;
    --bram) bram=true; shift ;;
    --fosc) [ $# -ge 2 ] || usage_error "$usage"; given=$2; shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
out=$3
part_facts "$2"
[ -z "$given" ] || board_fosc "$given"
instruction_rate
find_image "$1"
need ghdl yosys nextpnr-ice40 icepack
! $bram || need icebram
find_converter
image_facts "$image"
generics=("PART=$2" "CONFIG=$((16#${setup[word]}))" "WDT_CYCLES=${setup[wdt_cycles]}"
  "WDT_MILLI=${setup[wdt_milli]}" "STEP=$ce_step" "MODULUS=$ce_modulus" "POWER_ON=$power_on")
target=$((clock_hz / 1000000))
if $bram; then
  memory=$hdl/fpga/memory_bram.vhd
  rom_luts=
else
  memory=$hdl/fpga/memory_rom.vhd
  rom_luts="script $hdl/rom/rom_luts.ys;"
fi
mkdir -p "$out"
cd "$out"
rm -f placeholder.hex placeholder.asc program.hex program_words.vhd build.txt

# Chained with &&: errexit does not act inside a function that step tests.
# With --bram, synthesis sees random words that icebram can find in the
# routed design; the program's words come after routing.
synthesize() {
  rm -f ./*.cf &&
    analyse_synth --std=08 &&
    ghdl -a --std=08 prog.HEX.VHD &&
    if $bram; then
      icebram -g 12 "${facts[words]}" >placeholder.hex &&
        words_package placeholder.hex >program_words.vhd &&
        ghdl -a --std=08 program_words.vhd
    fi &&
    ghdl -a --std=08 "$hdl/fpga/program_memory.vhd" "$memory" "${core_files[@]}" \
      "$hdl/fpga/clock_enable.vhd" "$hdl/fpga/pic12_system.vhd" &&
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
routed=system.asc
! $bram || routed=placeholder.asc
# nextpnr writes its log itself; where the design does not fit, the step's
# log says what it needs.
place() {
  nextpnr-ice40 -q -l nextpnr.log "${nextpnr[@]}" --pcf pins.pcf --freq "$target" \
    --timing-allow-fail --json system.json --asc "$routed" --report report.json 2>/dev/null && return
  sed -nE 's|.*ICESTORM_LC: *([0-9]+)/ *([0-9]+).*|\1 \2|p' nextpnr.log | {
    read -r used available && ((used > available)) &&
      echo "the design needs $used logic cells; the $device has $available"
  } || cat nextpnr.log
  return 1
}
step nextpnr-ice40 place.log place
if $bram; then
  step "the program's words" words.log program_words prog.HEX.VHD
  step icebram icebram.log sh -c 'icebram placeholder.hex program.hex <placeholder.asc >system.asc'
fi
step icepack icepack.log icepack system.asc system.bin
print_times

{
  echo "part=${facts[part]}"
  echo "device=$device"
  echo "memory=$($bram && echo bram || echo rom)"
  echo "config=${setup[word]}"
  echo "fosc=$fosc"
  echo "step=$ce_step"
  echo "modulus=$ce_modulus"
  echo "power_on=$power_on"
} >build.txt
luts=$(cell_count SB_LUT4 stat.txt)
rams=$(cell_count SB_RAM40_4K stat.txt)
grep -E '(ICESTORM_LC|ICESTORM_RAM|SB_IO):' nextpnr.log | sed 's/^Info:[[:space:]]*//'
fmax=$(grep 'Max frequency for clock' nextpnr.log | tail -n 1 |
  sed -E 's/.*: ([0-9.]+) MHz.*/\1/')
[ -n "$fmax" ] || fail "nextpnr reported no maximum frequency"
echo "build: $luts SB_LUT4, $rams SB_RAM40_4K, $fmax MHz (target $target MHz), instruction rate $rate MHz"
# The target is whole megahertz: F meets it when its whole part does.
((${fmax%%.*} >= target)) ||
  fail "the routed design reaches $fmax MHz, below the board's $target MHz clock"
