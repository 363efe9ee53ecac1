#!/usr/bin/env bash
# A broken converter for checking the checks: runs the converter that
# REAL_MORVELIN names with the same arguments, then flips bit 0 of the word
# the ROM gives for address FLIP_WORD (decimal) in the VHDL file written.
#
#   REAL_MORVELIN=build/morvelin FLIP_WORD=5 flip_bit.sh prog [-stdlogic]
set -euo pipefail
"$REAL_MORVELIN" "$@"
vhdl=$1.VHD
address=$(printf '%05d' "$FLIP_WORD")
# The lines go out as they came, CRs kept and no LF after the last.
awk -v address="$address" '
  BEGIN { ORS = "" }
  index($0, "= " address " Else") {
    at = index($0, "\"") + 12
    $0 = substr($0, 1, at - 1) (substr($0, at, 1) == "0" ? "1" : "0") substr($0, at + 1)
    flipped = 1
  }
  { print (NR > 1 ? "\n" : "") $0 }
  END { if (!flipped) { print "flip_bit.sh: no word for address " address > "/dev/stderr"; exit 1 } }
' "$vhdl" >"$vhdl.flipped"
mv "$vhdl.flipped" "$vhdl"
