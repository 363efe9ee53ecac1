#!/usr/bin/env bash
# Builds into the cache, side by side, the compiled cores that the suite's
# --both runs take, so that no test waits on another's build: for every
# part of the part table, those of the config words named (blank: an image
# without one; table: the table's; watchdog: that with the watchdog on;
# mclr: with MCLR on), and each IMAGE:PART given.
#
#   cores.sh WORD,... [IMAGE:PART...]
set -euo pipefail
script=cores.sh
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../hdl/lib/flow.sh
source "$root/hdl/lib/flow.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An image of nothing but the config word WORD (hex), or with none at all
# (a NOP at 0).
config_image() {  # word|blank, file
  if [ "$1" = blank ]; then
    printf ':020000000000FE\n:00000001FF\n' >"$2"
    return
  fi
  local low=$((16#$1 & 255)) high=$((16#$1 >> 8))
  printf ':021FFE00%02X%02X%02X\n:00000001FF\n' "$low" "$high" \
    $(((0x100 - (0x02 + 0x1F + 0xFE + low + high) % 0x100) % 0x100)) >"$2"
}

IFS=, read -ra kinds <<<"$1"
shift
runs=("$@")
declare -A facts
for part in $(part_names); do
  part_facts facts "$part"
  words=()
  for kind in "${kinds[@]}"; do
    case $kind in
      blank) words+=(blank) ;;
      table) words+=("${facts[config]}") ;;
      watchdog) words+=("$(printf %x $((16#${facts[config]} | 16#${facts[wdte]})))") ;;
      mclr) [ "${facts[mclre]}" = - ] ||
        words+=("$(printf %x $((16#${facts[config]} | 16#${facts[mclre]})))") ;;
      *) echo "cores.sh: unknown config word '$kind'" >&2; exit 2 ;;
    esac
  done
  for word in "${words[@]}"; do
    config_image "$word" "$work/$part-$word.hex"
    runs+=("$work/$part-$word.hex:$part")
  done
done
# One line per run, IMAGE PART 1: trace.sh's last arguments.
printf '%s\n' "${runs[@]}" | sort -u | sed 's/:\([^:]*\)$/ \1 1/' |
  xargs -P 8 -L 1 "$root/hdl/trace.sh" --fast >/dev/null
