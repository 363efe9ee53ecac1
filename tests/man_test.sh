#!/usr/bin/env bash
# The man page, as the build configures it, formats without a single groff
# warning and names the project's version in its footer.
# Usage: man_test.sh PAGE VERSION
set -euo pipefail
page=$1 version=$2
command -v groff >/dev/null || {
  echo "groff is missing: install the Debian package groff-base" >&2
  exit 1
}
if ! warnings=$(groff -ww -z -man "$page" 2>&1); then
  printf 'groff failed:\n%s\n' "$warnings" >&2
  exit 1
fi
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings" >&2
  exit 1
fi
footer=$(groff -man -Tascii -P-cbou "$page" | grep -v '^$' | tail -n 1)
case $footer in
  "morvelin $version "*) ;;
  *) echo "the footer does not name morvelin $version: $footer" >&2; exit 1 ;;
esac
