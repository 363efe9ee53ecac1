#!/usr/bin/env bash
# Cross-builds morvelin.exe and the unit tests for Windows with mingw-w64,
# checks that the .exe needs no DLL beyond KERNEL32 and msvcrt, runs the
# unit tests under wine, and compares the .exe with the Linux build.
# Usage: tests/windows/run.sh LINUX_MORVELIN [CMAKE_ARGS...]
# Builds in build-win/, where the wine prefix and GoogleTest built for
# Windows also stay for the next run.
set -euo pipefail
linux=$(realpath "$1"); shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-win
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# GoogleTest from the sources Debian's googletest package installs.
gtest=$build/gtest
if [ ! -f "$gtest/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$build/googletest" -j "$jobs" >/dev/null
  cmake --install "$build/googletest" >/dev/null
fi

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMORVELIN_TESTS=ON \
  -DGTest_DIR="$gtest/lib/cmake/GTest" "$@" >/dev/null
cmake --build "$build" -j "$jobs"

dlls=$(x86_64-w64-mingw32-objdump -p "$build/morvelin.exe" |
  sed -n 's/^[[:space:]]*DLL Name: //p' | LC_ALL=C sort | tr '\n' ' ')
if [ "$dlls" != "KERNEL32.dll msvcrt.dll " ]; then
  echo "morvelin.exe needs more than KERNEL32.dll and msvcrt.dll: $dlls" >&2
  exit 1
fi

# A prefix of our own. Started and booted before any run, so that a run
# whose output goes through a pipe does not wait seconds for the server.
export WINEPREFIX=$build/wine WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
trap 'wineserver -k || true' EXIT
wineserver -p
wineboot -i </dev/null >"$build/wineboot.log" 2>&1 ||
  { cat "$build/wineboot.log" >&2; exit 1; }

if ! wine "$build/tests/unit_tests.exe" >"$build/unit_tests.log" 2>&1; then
  cat "$build/unit_tests.log"
  echo "The unit tests failed under wine." >&2
  exit 1
fi
tail -n 1 "$build/unit_tests.log"

bash "$root/tests/windows/compare.sh" "$linux" "$build/morvelin.exe"
