# shellcheck shell=bash
# The part table, hdl/lib/parts.tsv, for the scripts; sourced after
# flow.sh. The core takes the same facts from hdl/core/pic12_parts.vhd,
# which hdl/lib/parts.py writes from that file; Python reads it there.

# shellcheck disable=SC2154  # hdl comes from flow.sh, sourced first
parts_table=$hdl/lib/parts.tsv

# The table's lines but its comments: the column names first.
part_lines() {
  grep -v '^#' "$parts_table"
}

# The names of every part, one a line.
part_names() {
  part_lines | tail -n +2 | cut -f 1
}

# part_facts PART: sets facts[COLUMN] for every column of PART's line. An
# unknown part ends the script with status 2.
declare -gA facts
part_facts() {
  local names values=() i
  {
    IFS=$'\t' read -ra names
    while IFS=$'\t' read -ra values && [ "${values[0]}" != "$1" ]; do
      values=()
    done
  } < <(part_lines)
  if [ ${#values[@]} -eq 0 ]; then
    usage_error "unknown part '$1': use $(part_names | paste -sd ' ' | sed 's/ /, /g')"
  fi
  facts=()
  for i in "${!names[@]}"; do
    facts[${names[i]}]=${values[i]}
  done
}

# Ends the script with status 2 unless gpsim has the part that part_facts
# read.
gpsim_part() {
  [ "${facts[gpsim]}" != - ] || usage_error "gpsim 0.31 has no ${facts[part]}"
}

# The pins of the part that part_facts read, one a line as NAME PORT.BIT
# (hdl/lib/parts.py gives them): the port pins (gpio0 6.0, porta0 5.0,
# portb0 6.0, portc0 7.0, ...), then the pins of their own, mclr 0.0 where
# MCLR has no port pin and t0cki 0.1 where T0CKI has none.
part_pins() {
  python3 "$hdl/lib/parts.py" pins "${facts[part]}"
}
