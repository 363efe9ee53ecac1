#!/usr/bin/env bash
# The bundled core and its wrapper for the Viewlogic ROM analyse as
# VHDL-93 and VHDL-2008, and GHDL's synthesis takes the core for every part
# of the part table.
#
#   analyse_test.sh
set -euo pipefail
script=analyse_test.sh
# shellcheck source=../../hdl/lib/flow.sh
source "$(dirname "$0")/../../hdl/lib/flow.sh"
need ghdl

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for std in 93 08; do
  mkdir "$std"
  analyse_synth --std=$std --workdir=$std
  ghdl -a --std=$std --workdir=$std -P$std "${core_files[@]}" "$hdl/sim/picrom_vlbit.vhd"
  echo "analysed as VHDL-$std"
done
for part in $(part_names); do
  ghdl --synth --std=08 --workdir=08 -P08 -gPART="$part" "${core_files[@]}" -e pic12_core >core.vhd
  grep -q 'entity pic12_core' core.vhd
done
echo "synthesised for $(part_names | paste -sd ' ')"
