#!/usr/bin/env bash
# Builds into the cache, side by side, the compiled cores that the suite's
# --both runs take, so that no test waits on another's build: for every
# part of the part table, an image without a config word and images with
# the table's config word, with the watchdog on and with MCLR on; and
# each IMAGE:PART given.
#
#   cores.sh [IMAGE:PART...]
set -euo pipefail
script=cores.sh
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../hdl/lib/flow.sh
source "$root/hdl/lib/flow.sh"
# shellcheck source=../../hdl/lib/parts.sh
source "$root/hdl/lib/parts.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An image of nothing but the config word WORD (hex).
config_image() {  # word, file
  local low=$((16#$1 & 255)) high=$((16#$1 >> 8))
  printf ':021FFE00%02X%02X%02X\n:00000001FF\n' "$low" "$high" \
    $(((0x100 - (0x02 + 0x1F + 0xFE + low + high) % 0x100) % 0x100)) >"$2"
}

runs=("$@")
for part in $(part_names); do
  part_facts "$part"
  words=(0 "${facts[config]}" "$(printf %x $((16#${facts[config]} | 16#${facts[wdte]})))")
  [ "${facts[mclre]}" = - ] ||
    words+=("$(printf %x $((16#${facts[config]} | 16#${facts[mclre]})))")
  for word in "${words[@]}"; do
    config_image "$word" "$work/$part-$word.hex"
    runs+=("$work/$part-$word.hex:$part")
  done
done
# One line per run, IMAGE PART 1: trace.sh's last arguments.
printf '%s\n' "${runs[@]}" | sort -u | sed 's/:\([^:]*\)$/ \1 1/' |
  xargs -P 8 -L 1 "$root/hdl/trace.sh" --fast >/dev/null
