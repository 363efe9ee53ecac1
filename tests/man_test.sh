#!/usr/bin/env bash
# The man page formats without a single groff warning.
set -euo pipefail
page=$1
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
