#!/usr/bin/env bash
# Synthesizes the ROM that morvelin makes from a HEX image into iCE40 cells
# and checks the netlist at every address, twice (hdl/rom/README.md says
# how). Prints the number of SB_LUT4 cells as its last line.
set -euo pipefail
script=synth-rom.sh
# shellcheck source=lib/flow.sh
source "$(dirname "$0")/lib/flow.sh"

usage="usage: hdl/synth-rom.sh IMAGE [viewlogic|stdlogic]"
help="Converts IMAGE (prog finds prog.HEX, else prog.hex) with morvelin into a ROM
of the flavour given (viewlogic, morvelin's default ports, or stdlogic:
-stdlogic), synthesizes it for iCE40 with GHDL and yosys (the ROM mapped to
LUTs by hdl/rom/rom_luts.ys), and checks the netlist at every address against
the words read out of the image apart from morvelin: simulated with Icarus
Verilog, and proved equal with yosys's SAT solver. The last line is the number
of SB_LUT4 cells. MORVELIN names the converter (default build/morvelin).

options:
  -h, --help        this text"
[[ ${1:-} != -h && ${1:-} != --help ]] || show_help
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  usage_error "$usage"
fi
[[ $1 != -* ]] || unknown_option "$1"
flavour=${2:-viewlogic}
flavour_argument "$flavour"
image=$(find_image "$1")
converter=$(find_converter)
need ghdl yosys iverilog vvp python3
cells=$(cell_models)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Chained with &&: errexit does not act inside a function that step tests.
synthesize() {
  analyse_synth --std=08 &&
    ghdl -a --std=08 rom.HEX.VHD &&
    ghdl --synth --std=08 --out=verilog PICROM >picrom.v
}

convert "$converter" "$image" rom.HEX "$flavour"
rom_words "$image" >expected.txt

step ghdl ghdl.log synthesize

# Hiding GHDL's wire names first spares yosys time on a large ROM and
# leaves a netlist that Icarus Verilog compiles quickly. rom_luts.ys maps
# the ROM to LUTs (it says why that way); synth_ice40 then only packs them.
step yosys yosys.log yosys -q -l synth.log -p "
  read_verilog picrom.v; rename -hide w:*; hierarchy -top PICROM;
  script $hdl/rom/rom_luts.ys; synth_ice40 -top PICROM;
  tee -q -o stat.txt stat; write_verilog -noattr netlist.v"
luts=$(cell_count SB_LUT4 stat.txt)

# Icarus Verilog 11 cannot parse the default port values in the cell models.
step iverilog iverilog.log iverilog -g2005 -DNO_ICE40_DEFAULT_ASSIGNMENTS -o sim \
  "$hdl/rom/rom_netlist_tb.v" netlist.v "$cells"
step simulation vvp.log vvp -n sim
status=0
if grep -q '^all 2048 addresses match$' vvp.log; then
  echo "simulation: all 2048 addresses match"
else
  grep '^address' vvp.log | head -n 10 | sed 's/^/simulation: /'
  grep 'addresses wrong' vvp.log | sed 's/^/simulation: /' || echo "simulation did not finish"
  status=1
fi

# The reference: one case branch per nonzero word. The proof reads only the
# LUT's model; the whole cell library holds processes that sat cannot take.
{
  echo "module expected_rom(input [10:0] Addr, output reg [11:0] Data);"
  echo "  always @*"
  echo "    case (Addr)"
  address=0
  while read -r word; do
    [ "$word" = 000 ] || echo "      $address: Data = 12'h$word;"
    address=$((address + 1))
  done <expected.txt
  echo "      default: Data = 0;"
  echo "    endcase"
  echo "endmodule"
} >expected_rom.v
{ echo '`define ICE40_DEFAULT_ASSIGNMENT_0'; sed -n '/^module SB_LUT4 /,/^endmodule/p' "$cells"; } >sb_lut4.v
# hierarchy before anything else: it gives each LUT its own LUT_INIT. A
# large case would become a memory, which sat cannot take: hence -norom.
# Without -verify, sat prints the counterexample it found.
step proof proof.log yosys -q -l sat.log -p "
  read_verilog netlist.v sb_lut4.v; hierarchy -check -top PICROM;
  read_verilog expected_rom.v; proc -norom;
  miter -equiv -flatten -make_assert expected_rom PICROM miter; hierarchy -top miter;
  sat -prove-asserts -show-inputs miter"
if grep -q 'SAT proof finished - no model found: SUCCESS!' sat.log; then
  echo "proof: the netlist equals the expected ROM"
elif grep -q 'SAT proof finished - model found: FAIL!' sat.log; then
  address=
  while read -r name value _; do
    [ "$name" != '\in_Addr' ] || address=$value
  done <sat.log
  echo "proof: the netlist differs from the expected ROM at address $address"
  status=1
else
  cat sat.log >&2
  echo "proof did not finish"
  status=1
fi

[ $status -eq 0 ] || exit 1
print_times
echo "$luts"
