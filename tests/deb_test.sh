#!/usr/bin/env bash
# `cpack -G DEB` makes morvelin_VERSION_amd64.deb from the build; the
# command extracted from it converts a program, its man page names the
# version, it carries the MIT licence, it declares no dependency (the binary is static), and lintian
# finds no error in it.
# Usage: deb_test.sh BUILD_DIR VERSION TEST_DATA_DIR
set -euo pipefail
build=$1 version=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$work/morvelin_${version}_amd64.deb
[ -f "$deb" ] || { echo "cpack made no $(basename "$deb"):" "$work"/*.deb >&2; exit 1; }

status=0
fail() { echo "$*" >&2; status=1; }

dpkg-deb -x "$deb" "$work/root"
cp "$data/two_words.hex" "$work/prog.hex"
(cd "$work" && root/usr/bin/morvelin prog -stdlogic) || fail "the packaged command failed"
cmp -s "$work/prog.VHD" "$data/two_words_stdlogic.VHD" ||
  fail "the packaged command wrote the wrong VHDL"

zcat "$work/root/usr/share/man/man1/morvelin.1.gz" | grep -q "^\.TH .* \"morvelin $version\" " ||
  fail "the packaged man page does not name version $version"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no description"
grep -q '^License: Expat$' "$work/root/usr/share/doc/morvelin/copyright" ||
  fail "the packaged copyright file names no MIT (Expat) licence"
depends=$(dpkg-deb -f "$deb" Depends)
[ -z "$depends" ] || fail "a static binary needs no packages, yet it depends on: $depends"

# lintian warns that it runs as root; that line is not a finding.
if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  grep -v 'running with root privileges' "$work/lintian.log" >&2
  fail "lintian found errors"
fi
exit $status
