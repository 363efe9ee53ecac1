#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# The simulator, the assembler, the HEX reader and the man page formatter
# are what the round-trip, example and man page tests run.
packages=(cmake g++ libgtest-dev ghdl gputils srecord groff-base)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! { [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null &&
         apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; }; then
    echo "Please install these Debian packages first: ${missing[*]}" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

werror=()
[ "${CI:-}" = true ] && werror=(-DCMAKE_CXX_FLAGS=-Werror)
cmake -S . -B build "${werror[@]}"
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
