#!/usr/bin/env bash
# The cost of a program on the FPGA: builds every example for its part and
# two full 2048-word images for the 16C57 (bench/full_program.py: random
# words, and a runnable random straight-line program) with
# hdl/fpga/build.sh, on the HX8K and the UP5K, with the ROM in LUTs and in
# block RAM, and writes a table of the LUTs, block RAMs, yosys and nextpnr
# times and maximum frequency of each build into bench/README.md, between
# its fit.sh marks. JOBS builds run at once (default 3). Takes about half
# an hour with JOBS=3.
#
#   bash bench/fit.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-bench/fit
jobs=${JOBS:-3}

cmake -S "$root" -B "$root/build-bench/build" -DCMAKE_BUILD_TYPE=Release -DMORVELIN_TESTS=OFF >/dev/null
cmake --build "$root/build-bench/build" >/dev/null
export MORVELIN=$root/build-bench/build/morvelin
rm -rf "$work"
mkdir -p "$work"
python3 "$root/bench/full_program.py" 1 words "$work/words.HEX"
python3 "$root/bench/full_program.py" 1 straight "$work/straight.HEX"

programs=(
  "alu $root/examples/alu.HEX p16c54"
  "banks $root/examples/banks.HEX p16f505"
  "corners $root/examples/corners.HEX p12c509a"
  "corners32 $root/examples/corners32.HEX p12c509a"
  "counter $root/examples/counter.HEX p16c54"
  "gpio $root/examples/gpio.HEX p12c509a"
  "longlines $root/examples/longlines.HEX p16c57"
  "pages $root/examples/pages.HEX p16c57"
  "sevenseg $root/examples/sevenseg.HEX p16c57"
  "random-words $work/words.HEX p16c57"
  "straight-line $work/straight.HEX p16c57")
configs=("hx8k" "hx8k --bram" "up5k" "up5k --bram")

# One build: its log in work/NAME.DEVICE[.bram].log.
build() {  # name image part device [--bram]
  local name=$1 image=$2 part=$3 device=$4 bram=${5:-}
  local out=$work/$name.$device${bram:+.bram}
  bash "$root/hdl/fpga/build.sh" --device "$device" ${bram:+"$bram"} "$image" "$part" "$out" \
    >"$out.log" 2>&1 || true
}
export -f build
export root work
for program in "${programs[@]}"; do
  for config in "${configs[@]}"; do
    echo "$program $config"
  done
done | xargs -P "$jobs" -L 1 bash -c 'build "$@"' _

# One table row per build, from its log's times: and build: lines.
row() {  # log
  awk -v name="$(basename "$1" .log)" '
    /^times:/ { yosys = $0; sub(/.*yosys /, "", yosys); sub(/ s.*/, "", yosys)
                pnr = $0; sub(/.*nextpnr-ice40 /, "", pnr); sub(/ s.*/, "", pnr) }
    /^build:/ { luts = $2; rams = $4; fmax = $6; target = $9 }
    END { if (luts == "") { printf "| %s | does not fit or failed | | | | |\n", name; exit }
          printf "| %s | %s | %s | %s | %s | %s (%s) |\n", name, luts, rams, yosys, pnr, fmax, target }' "$1"
}
table=$work/table.md
{
  echo "| program.device[.bram] | SB_LUT4 | SB_RAM40_4K | yosys s | nextpnr s | MHz (target) |"
  echo "|---|---|---|---|---|---|"
  for program in "${programs[@]}"; do
    read -r name _ <<<"$program"
    for config in "${configs[@]}"; do
      read -r device bram <<<"$config"
      row "$work/$name.$device${bram:+.bram}.log"
    done
  done
} >"$table"
cat "$table"
awk -v table="$table" '
  /<!-- fit.sh table start -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /<!-- fit.sh table end -->/ { skip = 0 }
  !skip' "$root/bench/README.md" >"$work/README.md"
mv "$work/README.md" "$root/bench/README.md"
