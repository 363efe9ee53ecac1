#!/usr/bin/env bash
# A converter for the MORVELIN variable of hdl/trace.sh that writes a ROM
# with one wrong word: it runs the converter REAL_MORVELIN names with the
# same arguments, then flips bit 0 of the word at address WRONG_WORD
# (decimal) in the VHDL file written.
set -euo pipefail
"$REAL_MORVELIN" "$@"
vhdl=$1.VHD
address=$(printf '%05d' "$WRONG_WORD")
awk -v address="$address" '
  index($0, "= " address " Else") {
    at = index($0, "\"") + 12
    $0 = substr($0, 1, at - 1) (substr($0, at, 1) == "0" ? "1" : "0") substr($0, at + 1)
    flipped = 1
  }
  { print }
  END { if (!flipped) { print "wrong_rom.sh: no word at " address > "/dev/stderr"; exit 1 } }
' "$vhdl" >"$vhdl.wrong"
mv "$vhdl.wrong" "$vhdl"
