#!/usr/bin/env bash
# Puts another program into a build made with build.sh --bram, without
# synthesis, placement or routing (hdl/fpga/README.md says how).
set -euo pipefail
script=reprogram.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
# shellcheck source=board.sh
source "$hdl/fpga/board.sh"

usage="usage: hdl/fpga/reprogram.sh OUTDIR IMAGE"
help="Puts the program IMAGE (prog finds prog.HEX, else prog.hex) into the build in
OUTDIR, made with build.sh --bram, in under a few seconds: morvelin's ROM of it,
its words read out under GHDL, icebram and icepack write OUTDIR/system.bin anew.
The image must be for the build's part and have the build's config word, which
is logic, not memory: another needs build.sh again. MORVELIN names the
converter.

options:
  -h, --help        this text"
[[ ${1:-} != -h && ${1:-} != --help ]] || show_help
[[ ${1:-} != -* ]] || unknown_option "$1"
[ $# -eq 2 ] || usage_error "$usage"
declare -A built part image_setup
read_build built "$1"
[ "${built[memory]}" = bram ] ||
  fail "the build in '$1' has its program in LUTs: build it with --bram to reprogram it"
part_facts part "${built[part]}"
image=$(find_image "$2")
need ghdl icebram icepack python3
converter=$(find_converter)
image_facts image_setup "$image" "${part[part]}" "${built[fosc]}"
[ "${image_setup[word]}" = "${built[config]}" ] ||
  fail "the image's config word ${image_setup[word]} is not the build's ${built[config]}: the config word is logic, build it again with build.sh"

cd "$1"
convert "$converter" "$image" prog.HEX stdlogic
step "the program's words" words.log program_words prog.HEX.VHD "${part[words]}"
step icebram icebram.log sh -c 'icebram placeholder.hex program.hex <placeholder.asc >system.asc'
step icepack icepack.log icepack system.asc system.bin
print_times
