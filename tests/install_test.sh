#!/usr/bin/env bash
# cmake --install puts the command and its man page where a Unix system
# looks for them.
set -euo pipefail
cmake=$1 build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in bin/morvelin share/man/man1/morvelin.1; do
  [ -f "$prefix/$file" ] || { echo "cmake --install left out $file" >&2; status=1; }
done
[ -x "$prefix/bin/morvelin" ] || { echo "bin/morvelin is not executable" >&2; status=1; }
exit $status
