#!/usr/bin/env bash
# The cost of a program on the FPGA, in two tables written into
# bench/README.md between its fit.sh marks and one into hdl/fpga/README.md:
# - the examples below, each for its part (not longlines.HEX, whose words
#   are wider than an instruction), and two full 2048-word images for the
#   16C57 (bench/full_program.py: random words, and a runnable random
#   straight-line program), built with hdl/fpga/build.sh on the HX8K, the
#   UP5K and the HX1K, with the ROM in LUTs and in block RAM: the LUTs,
#   block RAMs, yosys and nextpnr times, maximum frequency and instruction
#   rate of each build, or the logic cells it needs where it does not fit,
#   and the time hdl/fpga/reprogram.sh takes to put the program into a
#   block RAM build again;
# - every part (one row for the parts the core builds alike) with
#   tests/lockstep/watchdog.asm in block RAM on each device, the config
#   word with the watchdog and MCLR off (the part table's config) and on:
#   the logic cells it takes of the device's, or those it needs where it
#   does not fit, the LUTs, block RAMs, maximum frequency, and the time
#   hdl/fpga/reprogram.sh takes to put the program in again;
# - for the FPGA guide, every part with the watchdog and MCLR on, the
#   program in LUTs and in block RAM: logic cells, block RAMs and maximum
#   frequency on each device.
# JOBS builds run at once (default 3). Takes under two minutes with
# JOBS=12 on 15 cores.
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
  "pages $root/examples/pages.HEX p16c57"
  "sevenseg $root/examples/sevenseg.HEX p16c57"
  "random-words $work/words.HEX p16c57"
  "straight-line $work/straight.HEX p16c57")
configs=("hx8k" "hx8k --bram" "up5k" "up5k --bram" "hx1k" "hx1k --bram")

# The parts, one for each set that builds alike (the same core facts).
parts=(
  "p10f200"
  "p10f202"
  "p12c508 p12c508a p12f508"
  "p12c509 p12c509a p12f509"
  "p16c54 p16f54"
  "p16c55"
  "p16c56"
  "p16c57 p16f57"
  "p16f505")
devices=(hx8k up5k hx1k)
for names in "${parts[@]}"; do
  read -r part _ <<<"$names"
  read -r processor config wdte mclre < <(python3 -c "import sys; sys.path.insert(0, sys.argv[1])
import parts; row = parts.row(sys.argv[2])
print(row['processor'], row['config'], row['wdte'], row['mclre'])" "$root/hdl/lib" "$part")
  on=$((16#$config | 16#$wdte))
  [ "$mclre" = - ] || on=$((on | 16#$mclre))
  for setting in "off $((16#$config))" "on $on"; do
    read -r name word <<<"$setting"
    gpasm -p "$processor" -D CONFIG="$(printf 0x%x "$word")" -D PS=0 -D SLEEPS=1 -D OPTIONS=0 \
      -D OSCCAL=0 -D T0CS=0 -o "$work/$part.$name.hex" "$root/tests/lockstep/watchdog.asm" >"$work/gpasm.log" ||
      { cat "$work/gpasm.log" >&2; exit 1; }
  done
done

# One build: its log in work/NAME.DEVICE[.bram].log; a block RAM build is
# then reprogrammed with its own image, timed.
build() {  # name image part device [--bram]
  local name=$1 image=$2 part=$3 device=$4 bram=${5:-} start
  local out=$work/$name.$device${bram:+.bram}
  bash "$root/hdl/fpga/build.sh" --device "$device" ${bram:+"$bram"} "$image" "$part" "$out" \
    >"$out.log" 2>&1 || true
  if [ -n "$bram" ] && [ -f "$out/system.bin" ]; then
    start=$(date +%s%N)
    bash "$root/hdl/fpga/reprogram.sh" "$out" "$image" >>"$out.log" 2>&1 &&
      echo "reprogram: $((($(date +%s%N) - start) / 10000000))" >>"$out.log"
  fi
}
export -f build
export root work
{
  for program in "${programs[@]}"; do
    for config in "${configs[@]}"; do
      echo "$program $config"
    done
  done
  for names in "${parts[@]}"; do
    read -r part _ <<<"$names"
    for device in "${devices[@]}"; do
      for name in off on; do
        echo "$part.$name $work/$part.$name.hex $part $device --bram"
      done
      echo "$part.on $work/$part.on.hex $part $device"
    done
  done
} | xargs -P "$jobs" -L 1 bash -c 'build "$@"' _

# The time reprogram.sh took after a build, in seconds, from its log.
seconds() {  # log
  local centiseconds
  centiseconds=$(sed -n 's/^reprogram: //p' "$1")
  [ -z "$centiseconds" ] || echo "$((centiseconds / 100)).$(printf %02d $((centiseconds % 100)))"
}

# A row of the programs' table, from a build's log: its times: and build:
# lines.
program_row() {  # log
  local name times built yosys pnr
  name=$(basename "$1" .log)
  times=$(grep '^times:' "$1" | head -n 1 || true)
  built=$(grep '^build:' "$1" || true)
  if [ -z "$built" ]; then
    # the logic cells it needs where it does not fit, else the build's last word
    echo "| $name | $(sed -n 's/^\(the design needs .*\)/\1/p' "$1" | head -n 1 | grep . || tail -n 1 "$1") | | | | | | |"
    return
  fi
  yosys=${times#*yosys } yosys=${yosys%% s*}
  pnr=${times#*nextpnr-ice40 } pnr=${pnr%% s*}
  read -r _ luts _ rams _ fmax _ _ target _ _ _ rate _ <<<"$built"
  echo "| $name | $luts | $rams | $yosys | $pnr | $fmax (${target}) | $rate | $(seconds "$1") |"
}

# A row of the parts' table.
part_row() {  # names log
  local names=$1 log=$2 name cells built
  # PART.off|on.DEVICE.bram
  name=$(basename "$log" .bram.log)
  name=${name#*.}
  name="${name%.*}, ${name#*.}"
  built=$(grep '^build:' "$log" || true)
  if [ -z "$built" ]; then
    cells=$(sed -n 's/^the design needs \([0-9]*\) logic cells; the .* has \([0-9]*\)/needs \1 of \2/p' "$log")
    echo "| $names | $name | ${cells:-failed} | | | | |"
    return
  fi
  cells=$(sed -nE 's|.*ICESTORM_LC: *([0-9]+)/ *([0-9]+).*|\1 of \2|p' "$log" | head -n 1)
  read -r _ luts _ rams _ fmax _ <<<"$built"
  echo "| $names | $name | $cells | $luts | $rams | $fmax | $(seconds "$log") |"
}

table=$work/table.md
{
  echo "| program.device[.bram] | SB_LUT4 | SB_RAM40_4K | yosys s | nextpnr s | MHz (target) | instruction rate MHz | reprogram s |"
  echo "|---|---|---|---|---|---|---|---|"
  for program in "${programs[@]}"; do
    read -r name _ <<<"$program"
    for config in "${configs[@]}"; do
      read -r device bram <<<"$config"
      program_row "$work/$name.$device${bram:+.bram}.log"
    done
  done
  echo
  echo "| parts | watchdog and MCLR, device | logic cells | SB_LUT4 | SB_RAM40_4K | MHz | reprogram s |"
  echo "|---|---|---|---|---|---|---|"
  for names in "${parts[@]}"; do
    read -r part _ <<<"$names"
    for device in "${devices[@]}"; do
      for name in off on; do
        part_row "${names// /, }" "$work/$part.$name.$device.bram.log"
      done
    done
  done
} >"$table"
cat "$table"

# The FPGA guide's table: each part, the watchdog and MCLR on, the program
# in LUTs and in block RAM on the three devices.
guide_row() {  # names memory logs...
  local names=$1 memory=$2 log cells rams fmax mhz=()
  shift 2
  for log in "$@"; do
    fmax=$(sed -nE 's/^build: .* ([0-9.]+) MHz \(target.*/\1/p' "$log")
    mhz+=("${fmax:--}")
  done
  cells=$(sed -nE 's|.*ICESTORM_LC: *([0-9]+)/.*|\1|p' "$1" | head -n 1)
  [ -n "$cells" ] || cells="needs $(sed -nE 's/^the design needs ([0-9]+) .*/\1/p' "$1")"
  rams=$(sed -nE 's/^build: .* ([0-9]+) SB_RAM40_4K.*/\1/p' "$1")
  printf -v mhz '%s, ' "${mhz[@]}"
  echo "| $names | $memory | $cells | ${rams:--} | ${mhz%, } |"
}
parts_table=$work/parts.md
{
  echo "| parts | program in | logic cells (the HX1K has 1,280) | block RAMs | MHz: HX1K, HX8K, UP5K |"
  echo "|---|---|---|---|---|"
  for names in "${parts[@]}"; do
    read -r part _ <<<"$names"
    shown=$(sed -E 's/(^| )P/\1/g; s/ /, /g' <<<"${names^^}")
    guide_row "$shown" LUTs "$work/$part.on".{hx1k,hx8k,up5k}.log
    guide_row "$shown" "block RAM" "$work/$part.on".{hx1k,hx8k,up5k}.bram.log
  done
} >"$parts_table"
cat "$parts_table"

# Puts TABLE into FILE between the marks <!-- fit.sh NAME start --> and end.
between_marks() {  # file name table
  sed -e "/<!-- fit.sh $2 start -->/,/<!-- fit.sh $2 end -->/{//!d}" \
    -e "/<!-- fit.sh $2 start -->/r $3" "$1" >"$work/marked"
  mv "$work/marked" "$1"
}
between_marks "$root/bench/README.md" table "$table"
between_marks "$root/hdl/fpga/README.md" parts "$parts_table"
