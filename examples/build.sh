#!/bin/sh
# Assembles the example programs with gpasm into the .HEX files kept beside
# them, or into the folder given as the argument. longlines.HEX has no
# source: it is written by hand.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "${1:-$here}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# gpasm names its output .hex whatever -o says, and writes a listing and a
# .cod file beside it; only the image is kept, renamed to .HEX.
assemble() {
  image=$1 source=$2
  shift 2
  gpasm -q "$@" -o "$scratch/$image.hex" "$here/$source"
  mv "$scratch/$image.hex" "$out/$image.HEX"
}

assemble counter counter.asm -a inhx8m
assemble sevenseg sevenseg.asm -a inhx8m
assemble corners corners.asm -a inhx8m
assemble corners32 corners.asm -a inhx32 --dos
assemble alu alu.asm -a inhx8m
assemble banks banks.asm -a inhx8m
assemble pages pages.asm -a inhx8m
assemble pages2 pages2.asm -a inhx8m
assemble gpio gpio.asm -a inhx8m
assemble gpio10 gpio10.asm -a inhx8m
assemble paging paging.asm -a inhx8m
assemble timer timer.asm -a inhx8m
assemble pullups pullups.asm -a inhx8m
assemble echo echo.asm -a inhx8m
