#!/usr/bin/env bash
# The committed example images are byte for byte what gpasm builds from
# their sources.
set -euo pipefail
examples=$(cd "$(dirname "$0")/../examples" && pwd)
command -v gpasm >/dev/null || {
  echo "gpasm is missing: install the Debian package gputils" >&2
  exit 1
}

built=$(mktemp -d)
trap 'rm -rf "$built"' EXIT
sh "$examples/build.sh" "$built"

images=("$built"/*.HEX)
[ -e "${images[0]}" ] || { echo "build.sh built nothing" >&2; exit 1; }
status=0
for image in "${images[@]}"; do
  cmp "$image" "$examples/$(basename "$image")" || status=1
done
exit $status
