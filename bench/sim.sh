#!/usr/bin/env bash
# Times the bundled core's engines side by side on the same programs: the
# core compiled by Verilator (hdl/trace.sh --fast), the core under GHDL
# (hdl/trace.sh) and gpsim in its run mode. Prints a table: cycles a
# second for each, trace lines a second for the compiled core writing
# every line, the machine instructions (callgrind) the compiled core takes
# a cycle and a trace line (but on the sleep program), its start-up (a run of one instruction, the
# core already compiled), the compile time and the peak memory of each.
# Each timing is the median of ROUNDS rounds (3), the engines taking turns
# within a round, so that the machine's changing load falls on all alike.
#
#   bash bench/sim.sh
#
# The programs, the same on every engine that has the part: bench/loop.asm,
# a tight loop (12F509); the straight-line program of bench/full_program.py
# through the whole 1024-word program memory of a 16C56 (the watchdog off:
# gpsim's 16C5x has none), and through the 2048 words of a 16C57, which
# gpsim does not have; and tests/lockstep/watchdog.asm sleeping until the
# watchdog ends each sleep (12F509, 1:1: 18,000 cycles a sleep, seven
# instructions awake). The compiled cores are built into a fresh cache in
# build-bench/sim, which gives the compile time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-bench/sim
rounds=${ROUNDS:-3}
for tool in gpasm gpsim ghdl verilator valgrind /usr/bin/time python3; do
  command -v "$tool" >/dev/null ||
    { echo "needs $tool: apt-get install gputils gpsim ghdl verilator valgrind time python3" >&2; exit 1; }
done

cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DMORVELIN_TESTS=OFF >/dev/null
cmake --build "$work/build" >/dev/null
export MORVELIN=$work/build/morvelin MORVELIN_CACHE=$work/cache
rm -rf "$MORVELIN_CACHE"
cd "$work"
trace=$root/hdl/trace.sh

gpasm -q -o loop.hex "$root/bench/loop.asm"
python3 "$root/bench/full_program.py" 1 straight full56.hex 1024 ffb
python3 "$root/bench/full_program.py" 1 straight full57.hex 2048 ffb
gpasm -q -p p12f509 -D CONFIG=0xfee -D PS=0 -D SLEEPS=1 -D OPTIONS=0 -D OSCCAL=0 -D T0CS=0 -o sleep.hex \
  "$root/tests/lockstep/watchdog.asm"

# name, image, part, gpsim's part (- for none), instructions for the
# compiled core with --every 1000000, lines it traces, instructions under
# GHDL, gpsim's cycles and runs (the sleep program resets every 18,000
# cycles)
programs=(
  "loop loop.hex p12f509 p12f509 30000000 3000000 20000 100000000 1"
  "full full56.hex p16c56 p16c56 30000000 3000000 20000 30000000 1"
  "full full57.hex p16c57 - 30000000 3000000 20000 - -"
  "sleep sleep.hex p12f509 p12f509 14000 - 14 100000000 5560"
)

# Runs a command, its output in FILE, and prints its wall time, CPU time
# and peak memory (KiB).
measure() {  # file, command...
  local file=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o time.txt "$@" >"$file" 2>err.txt ||
    { cat err.txt >&2; exit 1; }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' time.txt
}
# The cycle the last line of a trace started in.
last_cycle() { tail -n 1 "$1" | cut -d, -f2; }
# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# gpsim's commands: load, reset, a cycle breakpoint and run, on standard
# input (the run mode of tool-facts).
# gpsim stops a run at every reset: RUNS runs, enough for the resets to
# come (the runs after the cycle breakpoint end at the next reset).
gpsim_commands() {  # part, image, cycles, runs
  local i
  { printf 'load %s %s\nreset\nbreak c %s\n' "$1" "$2" "$3"
    for ((i = 0; i < $4; i++)); do echo run; done
    echo quit; } >gpsim.cmd
}
# The compiled core built last.
compiled_core() {
  find "$MORVELIN_CACHE/fast" -name fast_core -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d ' ' -f 2
}
# Machine instructions callgrind counts for a run of the compiled core.
instructions() {  # core options...
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >callgrind.csv 2>/dev/null
  sed -n 's/^totals: //p' callgrind.out
}
# The machine instructions a cycle of the compiled core built last (the
# runs of 300,000 and 100,000 instructions apart, every line but the last
# left out) and a trace line (300,000 lines less the same run without
# them).
callgrind() {  # image
  local core a b c cycles_a
  core=$(compiled_core)
  python3 "$root/hdl/lib/rom_words.py" "$1" >words.hex
  a=$(instructions "$core" --every 1000000 words.hex 100000)
  cycles_a=$(last_cycle callgrind.csv)
  b=$(instructions "$core" --every 1000000 words.hex 300000)
  c=$(instructions "$core" words.hex 300000)
  echo "$(((b - a) / ($(last_cycle callgrind.csv) - cycles_a))) $(((c - b) / 300000))"
}

rows=()
for program in "${programs[@]}"; do
  read -r name image part gpart fast_n traced_n ghdl_n gpsim_n gpsim_runs <<<"$program"
  read -r compile_wall compile_cpu compile_mem < <(measure /dev/null "$trace" --fast "$image" "$part" 1)
  per_cycle=- per_line=-
  [ "$traced_n" = - ] || read -r per_cycle per_line < <(callgrind "$image")
  : >"$name.$part.rounds"
  for ((round = 1; round <= rounds; round++)); do
    read -r start _ _ < <(measure /dev/null "$trace" --fast "$image" "$part" 1)
    read -r wall _ mem < <(measure fast.csv "$trace" --fast --every 1000000 "$image" "$part" "$fast_n")
    fast=$(awk -v c="$(last_cycle fast.csv)" -v t="$wall" -v s="$start" 'BEGIN { print c / (t - s) }')
    lines=-
    if [ "$traced_n" != - ]; then
      read -r twall _ _ < <(measure /dev/null "$trace" --fast "$image" "$part" "$traced_n")
      lines=$(awk -v n="$traced_n" -v t="$twall" -v s="$start" 'BEGIN { print n / (t - s) }')
    fi
    read -r gstart _ _ < <(measure /dev/null "$trace" "$image" "$part" 1)
    read -r gwall _ gmem < <(measure ghdl.csv "$trace" "$image" "$part" "$ghdl_n")
    ghdl=$(awk -v c="$(last_cycle ghdl.csv)" -v t="$gwall" -v s="$gstart" 'BEGIN { print c / (t - s) }')
    gpsim=- pmem=-
    if [ "$gpart" != - ]; then
      gpsim_commands "$gpart" "$image" 1 1
      read -r pstart _ _ < <(measure gpsim.txt gpsim -i -S disable <gpsim.cmd)
      gpsim_commands "$gpart" "$image" "$gpsim_n" "$gpsim_runs"
      read -r pwall _ pmem < <(measure gpsim.txt gpsim -i -S disable <gpsim.cmd)
      grep -q "cycle break: .* = $gpsim_n\$" gpsim.txt ||
        { echo "gpsim did not run $image for $gpsim_n cycles" >&2; exit 1; }
      gpsim=$(awk -v c="$gpsim_n" -v t="$pwall" -v s="$pstart" 'BEGIN { print c / (t - s) }')
    fi
    echo "$fast $lines $ghdl $gpsim $start $mem $gmem $pmem" >>"$name.$part.rounds"
  done
  cols=()
  for column in 1 2 3 4 5 6 7 8; do
    cols+=("$(cut -d ' ' -f "$column" "$name.$part.rounds" | median)")
  done
  rows+=("$name $part $gpart ${cols[*]} $compile_wall $compile_cpu $compile_mem $per_cycle $per_line")
done

printf '%s\n' "${rows[@]}" | awk '
  function m(x) { return x == "-" ? "-" : sprintf("%.2f M", x / 1e6) }
  function k(x) { return sprintf("%.0f k", x / 1e3) }
  function mib(x) { return x == "-" ? "-" : sprintf("%.0f", x / 1024) }
  BEGIN {
    print "| program | part (gpsim) | compiled: cycles/s | compiled: lines/s | GHDL: cycles/s | gpsim run mode: cycles/s | compiled / gpsim | compiled: instructions a cycle, a line | compiled start-up | compile (wall, CPU) | peak memory: compiled, compile, GHDL, gpsim |"
    print "|---|---|---|---|---|---|---|---|---|---|---|"
  }
  { printf "| %s | %s (%s) | %s | %s | %s | %s | %s | %s, %s | %.2f s | %.1f s, %.1f s | %s, %s, %s, %s MiB |\n",
      $1, $2, $3, m($4), m($5), k($6), m($7), $7 == "-" ? "-" : sprintf("%.2f", $4 / $7),
      $15, $16, $8, $12, $13, mib($9), mib($14), mib($10), mib($11)
    if ($4 < 1e7) miss = miss " " $1 " " $2 " (cycles)"
    if ($5 != "-" && $5 < 1e6) miss = miss " " $1 " " $2 " (lines)"
    if ($16 != "-" && $16 > $15) miss = miss " " $1 " " $2 " (a line costs more than a cycle)"
  }
  END { print miss == "" ? "targets met: >= 10 M cycles/s, >= 1 M lines/s, a line no dearer than a cycle" : "targets missed:" miss }'
