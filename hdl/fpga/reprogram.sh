#!/usr/bin/env bash
# Puts another program into a build made with build.sh --bram, without
# synthesis, placement or routing: converts IMAGE with morvelin, reads the
# words out of its PICROM under GHDL (hdl/rom/rom_dump_tb.vhd), has
# icebram write them over the random words of the routed design that the
# build kept (placeholder.asc), and packs OUTDIR/system.bin anew. OUTDIR
# then holds the new program (program.hex, system.asc, system.bin) and
# compare.sh --from OUTDIR checks it. The image must be for the build's
# part and have the build's config word: the config word is logic, not
# memory, and another one needs build.sh again. Prints the time of each
# step.
#
#   hdl/fpga/reprogram.sh OUTDIR IMAGE
#
# MORVELIN names the converter. Needs the Debian packages ghdl and
# fpga-icestorm.
set -euo pipefail
script=reprogram.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=../lib/parts.sh
source "$hdl/lib/parts.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"

usage="usage: hdl/fpga/reprogram.sh OUTDIR IMAGE"
[[ ${1:-} != -* ]] || unknown_option "$1"
[ $# -eq 2 ] || usage_error "$usage"
read_build "$1"
[ "${built[memory]}" = bram ] ||
  fail "the build in '$1' has its program in LUTs: build it with --bram to reprogram it"
part_facts "${built[part]}"
find_image "$2"
need ghdl icebram icepack
find_converter
fosc=${built[fosc]}
image_facts "$image"
[ "${setup[word]}" = "${built[config]}" ] ||
  fail "the image's config word ${setup[word]} is not the build's ${built[config]}: the config word is logic, build it again with build.sh"

cd "$1"
convert "$image" prog.HEX -stdlogic
step "the program's words" words.log program_words prog.HEX.VHD
step icebram icebram.log sh -c 'icebram placeholder.hex program.hex <placeholder.asc >system.asc'
step icepack icepack.log icepack system.asc system.bin
print_times
