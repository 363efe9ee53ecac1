#!/usr/bin/env bash
# Builds a Release binary, makes the inputs, times each case side by side
# with its reference in one hyperfine run, counts the page faults of each
# command, and prints the medians of wall time, CPU time and page faults,
# the ratios and whether each target is met.
# Usage: bash bench/run.sh   (ROUNDS=N sets the number of rounds, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-bench
rounds=${ROUNDS:-10}

for tool in hyperfine srec_cat /usr/bin/time python3; do
  command -v "$tool" >/dev/null ||
    { echo "needs $tool: apt-get install hyperfine srecord time python3" >&2; exit 1; }
done

cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DMORVELIN_TESTS=OFF >/dev/null
cmake --build "$work/build" >/dev/null
exe=$work/build/morvelin
cd "$work"

make_hex() { [ -f "$2.HEX" ] || python3 "$root/bench/make_hex.py" "$1" "$2.HEX" "${3:-}"; }
# Times the commands in short alternating rounds rather than one after the
# other, so that a change in the machine's load touches all of them alike.
# Each round starts one command further on: where a command runs in a
# round matters (the first runs colder, a later one pays for writing back
# what the runs before it wrote), so each takes every place in turn.
# hyperfine does not count page faults: each round runs every command once
# more under /usr/bin/time for them.
time_cases() {  # name, files to remove before each run, commands...
  local name=$1 remove=$2 round command; shift 2
  rm -f "$name".*.json "$name.faults"
  for round in $(seq "$rounds"); do
    # Its warnings about outliers are what the rounds are for.
    hyperfine -N --style none --warmup 1 --runs 3 --prepare "rm -f $remove" \
      --export-json "$name.$round.json" "$@" >"$name.log" 2>&1 ||
      { cat "$name.log" >&2; exit 1; }
    for command in "$@"; do
      # shellcheck disable=SC2086 # the names and commands are single words
      rm -f $remove && /usr/bin/time -f "$command	%R" -a -o "$name.faults" $command 2>/dev/null >&2
    done
    set -- "${@:2}" "$1"
  done
}

# Each case with LF and with CR LF line ends, the two in the same rounds:
# a DOS file must cost no more than a Unix one.
make_hex 1250 full
make_hex 1250 fullcrlf crlf
time_cases full "full.VHD full.vhd fullcrlf.VHD fullcrlf.vhd" "$exe full" \
  "srec_cat full.HEX -intel -o full.vhd -VHdl 2" "$exe fullcrlf" \
  "srec_cat fullcrlf.HEX -intel -o fullcrlf.vhd -VHdl 2"

make_hex 100000 stress
make_hex 100000 stresscrlf crlf
"$exe" stress
head -c "$(stat -c %s stress.VHD)" /dev/zero > floor.bin
time_cases stress "stress.VHD stresscrlf.VHD floor.out" "$exe stress" \
  "dd if=floor.bin of=floor.out bs=1M" "$exe stresscrlf"

for records in 10000 100000 1000000; do
  make_hex "$records" "scale$records"
  /usr/bin/time -f %M -o "scale$records.rss" "$exe" "scale$records"
done
time_cases scale "scale*.VHD" "$exe scale10000" "$exe scale100000" "$exe scale1000000"
rm -f scale*.VHD

python3 "$root/bench/report.py" "$work"
