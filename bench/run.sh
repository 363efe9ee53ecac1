#!/usr/bin/env bash
# Builds a Release binary, makes the inputs, times each case side by side
# with its reference in one hyperfine run, and prints the medians, the
# ratios and whether each target is met.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-bench
runs=${RUNS:-15}

for tool in hyperfine srec_cat /usr/bin/time python3; do
  command -v "$tool" >/dev/null ||
    { echo "needs $tool: apt-get install hyperfine srecord time python3" >&2; exit 1; }
done

cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DMORVELIN_TESTS=OFF >/dev/null
cmake --build "$work/build" >/dev/null
exe=$work/build/morvelin
cd "$work"

make_hex() { [ -f "$2.HEX" ] || python3 "$root/bench/make_hex.py" "$1" "$2.HEX"; }
time_pair() {  # name, command A, command B, files to remove before each run
  local name=$1 a=$2 b=$3; shift 3
  hyperfine -N --style none --warmup 3 --runs "$runs" \
    --prepare "rm -f $*" --export-json "$name.json" "$a" "$b" >/dev/null
}

make_hex 1250 full
time_pair full "$exe full" "srec_cat full.HEX -intel -o full.vhd -VHdl 2" full.VHD full.vhd

make_hex 100000 stress
"$exe" stress
head -c "$(stat -c %s stress.VHD)" /dev/zero > floor.bin
time_pair stress "$exe stress" "dd if=floor.bin of=floor.out bs=1M" stress.VHD floor.out

for records in 10000 100000 1000000; do
  make_hex "$records" "scale$records"
  hyperfine -N --style none --warmup 1 --runs "$runs" --prepare "rm -f scale$records.VHD" \
    --export-json "scale$records.json" "$exe scale$records" >/dev/null
  rm -f "scale$records.VHD"
  /usr/bin/time -f %M -o "scale$records.rss" "$exe" "scale$records"
  rm -f "scale$records.VHD"
done

python3 "$root/bench/report.py" "$work"
