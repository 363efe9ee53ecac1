# shellcheck shell=bash
# The part table, hdl/lib/parts.tsv, for the scripts; sourced after
# flow.sh. The core takes the same facts from hdl/core/pic12_parts.vhd,
# which hdl/lib/parts.py writes from that file.

# shellcheck disable=SC2154  # hdl comes from flow.sh, sourced first
parts_table=$hdl/lib/parts.tsv

# The names of every part, one a line.
part_names() {
  awk -F '\t' '!/^#/ && ++row > 1 { print $1 }' "$parts_table"
}

# part_facts PART: sets facts[COLUMN] for every column of PART's line. An
# unknown part ends the script with status 2.
declare -gA facts
part_facts() {
  local line names values i
  line=$(awk -F '\t' -v part="$1" '!/^#/ && $1 == part' "$parts_table")
  if [ -z "$line" ] || [ "$1" = part ]; then
    usage_error "unknown part '$1': use $(part_names | paste -sd ' ' | sed 's/ /, /g')"
  fi
  IFS=$'\t' read -ra names < <(grep -v '^#' "$parts_table" | head -n 1)
  IFS=$'\t' read -ra values <<<"$line"
  facts=()
  for i in "${!names[@]}"; do
    facts[${names[i]}]=${values[i]}
  done
}

# The pins of the part that part_facts read, one a line: the port pins
# (gpio0, porta0, portb0, portc0, ...), then t0cki where T0CKI is a pin
# of its own. (Every part also has an MCLR input: a pin of its own where
# mclre is -, else GP3/RB3 while the config word's MCLRE bit is set.)
part_pins() {
  local names mask port bit
  IFS=, read -ra names <<<"${facts[ports]}"
  for port in 5 6 7; do
    mask=$((16#${facts[pins$port]}))
    for bit in 0 1 2 3 4 5 6 7; do
      if (( mask >> bit & 1 )); then
        echo "${names[port - 5]}$bit"
      fi
    done
  done
  if [ "${facts[t0cki]}" = - ]; then
    echo t0cki
  fi
}
