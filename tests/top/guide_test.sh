#!/usr/bin/env bash
# The designer's guide, hdl/top/README.md, followed as a reader would:
# every sh block between the markers of its commands runs as it is
# written, from a folder laid out as the checkout (hdl, examples and
# build/morvelin), and must end with status 0 and print exactly the text
# block that follows it. The blocks must run the testbench in both ROM
# flavours.
#
#   guide_test.sh MORVELIN
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 MORVELIN" >&2; exit 2; }
morvelin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
guide=$root/hdl/top/README.md

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed() {
  echo "FAIL: $*" >&2
  exit 1
}

# block-N.sh and, after it, block-N.txt: the sh and text blocks between the
# markers, in order
mkdir "$work/blocks"
awk -v out="$work/blocks" '
  /^<!-- the guide.s commands -->$/ { inside = 1; next }
  /^<!-- end of the guide.s commands -->$/ { inside = 0 }
  !inside { next }
  /^```sh$/ { n++; file = out "/block-" n ".sh"; next }
  /^```text$/ { file = out "/block-" n ".txt"; next }
  /^```$/ { file = ""; next }
  file != "" { print > file }
' "$guide"
blocks=("$work"/blocks/block-*.sh)
[ -e "${blocks[0]}" ] || failed "$guide has no sh block between the markers of its commands"
for flavour in stdlogic viewlogic; do
  grep -q "ghdl --elab-run .* top_tb_$flavour" "${blocks[@]}" ||
    failed "no block of $guide runs top_tb_$flavour"
done

# the checkout as the reader sees it
mkdir "$work/checkout" "$work/checkout/build"
ln -s "$root/hdl" "$work/checkout/hdl"
ln -s "$root/examples" "$work/checkout/examples"
ln -s "$morvelin" "$work/checkout/build/morvelin"
for block in "${blocks[@]}"; do
  name=$(basename "$block" .sh)
  [ -f "${block%.sh}.txt" ] || failed "$name of $guide has no text block after it: what does it print?"
  status=0
  (cd "$work/checkout" && timeout 120 bash -e -o pipefail "$block") >"$work/$name.out" 2>"$work/$name.err" ||
    status=$?
  if [ $status != 0 ]; then
    cat "$work/$name.out" "$work/$name.err" >&2
    failed "$name of $guide ended with status $status:"$'\n'"$(cat "$block")"
  fi
  diff "${block%.sh}.txt" "$work/$name.out" >&2 ||
    failed "$name of $guide printed another text than the guide shows (above: < the guide, > the run)"
  echo "ok: $name ($(grep -o 'top_tb_[a-z]*' "$block" | head -n 1))"
done
