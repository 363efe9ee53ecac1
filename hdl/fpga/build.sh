#!/usr/bin/env bash
# Builds a program into an iCE40 bitstream: the bundled core and the
# program's memory (pic12_system.vhd) inside the chip's pins (board.py)
# through GHDL's synthesis, yosys, nextpnr-ice40 with the board's pin file
# and icepack (hdl/fpga/README.md says what each step does).
set -euo pipefail
script=build.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"

usage="usage: hdl/fpga/build.sh [--device hx8k|up5k|hx1k] [--bram] [--fosc HZ|max] [--pcf FILE] IMAGE PART OUTDIR"
help="Builds IMAGE (prog finds prog.HEX, else prog.hex) for PART into an iCE40
bitstream, OUTDIR/system.bin, with every file of the build in OUTDIR. The last
line is
  build: N SB_LUT4, M SB_RAM40_4K, F MHz (target T MHz), instruction rate R MHz
and the status is 1 when the design does not fit or F is below the board's
clock T. MORVELIN names the converter (default build/morvelin).

options:
  --device D        hx8k: the iCE40-HX8K breakout (the default); up5k: an
                    UP5K board laid out as the iCEBreaker; hx1k: the iCEstick
  --bram            the program in block RAM (hdl/fpga/reprogram.sh can then
                    put another in), not in LUTs
  --fosc HZ|max     the part's oscillator (default 4000000): the instruction
                    rate is Fosc / 4; max is one instruction cycle a clock
  --pcf FILE        a pin file of your own: the pins it places go there, the
                    others where the board's file has them (hdl/fpga/README.md)
  -h, --help        this text"

device=hx8k bram=false fosc=$default_fosc pcf=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) show_help ;;
    --device) option_value "$@"; device=$2; shift 2 ;;
    --bram) bram=true; shift ;;
    --fosc) option_value "$@"; fosc=$2; shift 2 ;;
    --pcf) option_value "$@"; pcf=(--pcf "$(input_file "pin file" "$2")"); shift 2 ;;
    -*) unknown_option "$1" ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage_error "$usage"
out=$3
declare -A part board
part_facts part "$2"
board_setup board "$device" "$fosc"
image=$(find_image "$1")
need ghdl yosys nextpnr-ice40 icepack python3
! $bram || need icebram
converter=$(find_converter)
declare -A image_setup
image_facts image_setup "$image" "${part[part]}" "${board[fosc]}"
read -ra generics <<<"${image_setup[core]}"
generics+=("STEP=${board[step]}" "MODULUS=${board[modulus]}" "POWER_ON=${board[power_on]}")
target=$((board[clock_hz] / 1000000))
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
      icebram -g 12 "${part[words]}" >placeholder.hex &&
        python3 "$hdl/fpga/board.py" words placeholder.hex >program_words.vhd &&
        ghdl -a --std=08 program_words.vhd
    fi &&
    ghdl -a --std=08 "$hdl/fpga/program_memory.vhd" "$memory" "${core_files[@]}" \
      "$hdl/fpga/clock_enable.vhd" "$hdl/fpga/pic12_system.vhd" &&
    ghdl --synth --std=08 "${generics[@]/#/-g}" --out=verilog pic12_system >system.v
}

python3 "$hdl/fpga/board.py" files --device "$device" --part "${part[part]}" --out . \
  "${pcf[@]}" --script "$script"
convert "$converter" "$image" prog.HEX stdlogic
step "ghdl --synth" ghdl.log synthesize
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
  local nextpnr
  read -ra nextpnr <<<"${board[nextpnr]}"
  nextpnr-ice40 -q -l nextpnr.log "${nextpnr[@]}" --pcf pins.pcf --freq "$target" \
    --timing-allow-fail --json system.json --asc "$routed" --report report.json 2>/dev/null && return
  sed -nE 's|.*ICESTORM_LC: *([0-9]+)/ *([0-9]+).*|\1 \2|p' nextpnr.log | {
    read -r used available && ((used > available)) &&
      echo "the design needs $used logic cells; the $device has $available" && {
      $bram || echo "with --bram the program goes into block RAM instead, where any program of the part fits"
    }
  } || cat nextpnr.log
  return 1
}
step nextpnr-ice40 place.log place
if $bram; then
  step "the program's words" words.log program_words prog.HEX.VHD "${part[words]}"
  step icebram icebram.log sh -c 'icebram placeholder.hex program.hex <placeholder.asc >system.asc'
fi
step icepack icepack.log icepack system.asc system.bin
print_times

{
  echo "part=${part[part]}"
  echo "device=$device"
  echo "memory=$($bram && echo bram || echo rom)"
  echo "config=${image_setup[word]}"
  for key in fosc step modulus power_on; do
    echo "$key=${board[$key]}"
  done
} >build.txt
luts=$(cell_count SB_LUT4 stat.txt)
rams=$(cell_count SB_RAM40_4K stat.txt)
grep -E '(ICESTORM_LC|ICESTORM_RAM|SB_IO):' nextpnr.log | sed 's/^Info:[[:space:]]*//'
fmax=$(grep 'Max frequency for clock' nextpnr.log | tail -n 1 |
  sed -E 's/.*: ([0-9.]+) MHz.*/\1/')
[ -n "$fmax" ] || fail "nextpnr reported no maximum frequency"
echo "build: $luts SB_LUT4, $rams SB_RAM40_4K, $fmax MHz (target $target MHz), instruction rate ${board[rate]} MHz"
# The target is whole megahertz: F meets it when its whole part does.
((${fmax%%.*} >= target)) ||
  fail "the routed design reaches $fmax MHz, below the board's $target MHz clock"
