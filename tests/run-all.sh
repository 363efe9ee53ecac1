#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# The simulator, the assembler, the HEX reader and the man page formatter
# are what the round-trip, example and man page tests run, and gpsim is
# what the lockstep tests compare the core with; clang builds the sanitizer
# run and the fuzzer, clang-tidy and cppcheck check src/, and shellcheck
# the shell scripts.
packages=(cmake g++ libgtest-dev ghdl gputils srecord groff-base gpsim
  clang-14 libclang-rt-14-dev clang-tidy-14 cppcheck shellcheck)
# The Windows build, GoogleTest's sources to build for it, and wine to run
# both; CPack's dependency scan and lintian for the Debian package.
packages+=(g++-mingw-w64-x86-64-posix googletest wine wine64 dpkg-dev lintian)
# Synthesis for iCE40, the netlist simulators (Icarus Verilog for the ROM,
# Verilator and make for the chip), and the expected words' reader for the
# ROM and core netlist tests.
packages+=(yosys iverilog verilator make nextpnr-ice40 fpga-icestorm python3)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! { [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null &&
         apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
           "${missing[@]}"; }; then
    echo "Please install these Debian packages first: ${missing[*]}" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

werror=()
[ "${CI:-}" = true ] && werror=(-DCMAKE_CXX_FLAGS=-Werror)
jobs=$(nproc)

cmake -S . -B build -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${werror[@]}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The same sources cross-built for Windows: the unit tests under wine, and
# the .exe against the Linux build.
bash tests/windows/run.sh build/morvelin "${werror[@]}"

# Static analysis of the command's own sources; .clang-tidy holds the checks.
clang-tidy-14 -p build --quiet src/*.cpp
cppcheck --enable=warning,performance,portability --error-exitcode=1 \
  --std=c++17 --quiet src/
# Every shell script the project keeps, with the checks in .shellcheckrc.
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck -f gcc

# The same tests again with AddressSanitizer and UndefinedBehaviorSanitizer.
# A finding aborts the process it happens in, the command under test
# included, so it always fails the test, whatever exit status the test wants.
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELIN_SANITIZE=ON -DMORVELIN_FUZZ=ON \
  "${werror[@]}"
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1
export UBSAN_OPTIONS=abort_on_error=1:halt_on_error=1:print_stacktrace=1
# The synthesis tests (label hdl) are left out here: the converter does the
# same in them as in the round trips, and the tools' time would double.
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE hdl

# A minute of fuzzing from the seeds. The corpus it grows stays in
# build-asan for the next run; a finding is saved there too. Inputs of up to
# two of the reader's 16 KiB blocks reach every way a line can lie across
# them.
mkdir -p build-asan/fuzz-corpus
if ! build-asan/tests/fuzz/hexreader_fuzz -max_total_time=60 -max_len=32768 \
    -timeout=10 -dict=tests/fuzz/hex.dict -artifact_prefix=build-asan/ \
    build-asan/fuzz-corpus tests/fuzz/seeds >build-asan/fuzz.log 2>&1; then
  tail -n 60 build-asan/fuzz.log
  echo "The fuzzer found a fault; the input is saved in build-asan/." >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^Done' build-asan/fuzz.log
sed -nE 's/^#([0-9]+)[[:space:]]+DONE .*exec\/s: ([0-9]+).*/fuzzing: \1 runs, \2 exec\/s/p' \
  build-asan/fuzz.log
