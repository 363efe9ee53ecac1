#!/usr/bin/env bash
# The bundled core and its wrapper for the Viewlogic ROM analyse as
# VHDL-93 and VHDL-2008, and GHDL's synthesis takes the core.
#
#   analyse_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v ghdl >/dev/null || {
  echo "ghdl is missing: install the Debian package ghdl" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for std in 93 08; do
  mkdir "$std"
  ghdl -a --std=$std --workdir=$std --work=synth "$root/tests/vhdl/stdsynth.vhd"
  ghdl -a --std=$std --workdir=$std -P$std "$root/hdl/core/pic12_core.vhd" \
    "$root/hdl/core/picrom_vlbit.vhd"
  echo "analysed as VHDL-$std"
done
ghdl --synth --std=08 --workdir=08 -P08 "$root/hdl/core/pic12_core.vhd" \
  -e pic12_core >core.vhd
grep -q 'entity pic12_core' core.vhd
echo "synthesised"
