# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # sets core_files and default_fosc for the sourcing script, and reads its script, usage and help
# What the HDL scripts share: where things are, how a script reports a
# problem, the checks of a command line, the tools, the converter, the
# synth library, the core's sources, the part and what an image sets up for
# it, and timed steps. Sourced after the script has set `script`, its name
# in messages. A helper that finds a value prints it, or fills the array
# whose name its caller gives: none sets a variable of the caller's.

hdl=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=$(dirname "$hdl")
# The core's VHDL files in the order GHDL analyses them, from the one list
# every flow reads.
mapfile -t core_files < <(sed "s|^|$hdl/core/|" "$hdl/core/sources.txt")

# Status 1 for a problem with what the command was given or what it ran;
# status 2 for a command line it cannot take.
fail() {
  echo "$script: $*" >&2
  exit 1
}
usage_error() {
  echo "$script: $*" >&2
  exit 2
}

# -h or --help: the usage and the options on standard output, status 0.
show_help() {
  printf '%s\n\n%s\n' "$usage" "$help"
  exit 0
}

# Ends the script with status 2 for an option it does not take.
unknown_option() {  # option
  usage_error "unknown option '$1'; $usage"
}

# Ends the script with status 2 unless an option has its value.
option_value() {  # option, arguments after it...
  [ $# -ge 2 ] || usage_error "$1 needs a value; $usage"
}

# The Debian package of each tool the scripts run.
package_of() {
  case $1 in
    vvp) echo iverilog ;;
    icepack | icebox_vlog | icetime | icebram | iceprog) echo fpga-icestorm ;;
    srec_cat) echo srecord ;;
    stdbuf) echo coreutils ;;
    gpasm) echo gputils ;;
    yosys-abc) echo yosys ;;
    *) echo "$1" ;;
  esac
}
need() {  # tools...
  local tool
  for tool; do
    command -v "$tool" >/dev/null ||
      fail "$tool is missing: install the Debian package $(package_of "$tool")"
  done
}

# Prints the path of yosys's models of the iCE40 cells.
cell_models() {
  local cells
  need yosys
  cells=$(dirname "$(command -v yosys)")/../share/yosys/ice40/cells_sim.v
  [ -f "$cells" ] || fail "yosys's iCE40 cell models are missing: $cells"
  echo "$cells"
}

# Prints a path made absolute, from the caller's folder.
absolute() {  # path
  echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# Prints the absolute path of the image a command line names, found as
# morvelin finds its input: the name as typed where it has a dot, else
# NAME.HEX, or NAME.hex where there is no NAME.HEX.
find_image() {  # name
  local found=$1
  if [[ $1 != *.* ]]; then
    found=$1.HEX
    [ -f "$found" ] || found=$1.hex
  fi
  if [ ! -f "$found" ]; then
    [[ $1 == *.* ]] || fail "no image file '$1' (nor $1.HEX or $1.hex)"
    fail "no image file '$1'"
  fi
  absolute "$found"
}

# Prints the absolute path of a file a command line names, which must be
# there.
input_file() {  # what it is, path
  [ -f "$2" ] || fail "no $1 '$2'"
  absolute "$2"
}

# Prints the absolute path of a file a command line asks for, whose folder
# must be there.
output_file() {  # what it is, path
  [ -d "$(dirname "$2")" ] || fail "no folder '$(dirname "$2")' for the $1 '$2'"
  absolute "$2"
}

# Checks a count that the command line gives (N, CYCLES): a whole number
# from 1 to 1000000000, or the script ends with status 2.
count_argument() {  # its name in messages, value
  if ! [[ $2 =~ ^[0-9]{1,10}$ ]] || ((10#$2 == 0 || 10#$2 > 1000000000)); then
    usage_error "$1 must be a whole number from 1 to 1000000000, not '$2'"
  fi
}

# The part's oscillator in Hz where the command line says nothing: 4 MHz,
# the internal oscillator of the 12F50x, 10F20x and 16F505 and the common
# crystal of the 16C5x.
default_fosc=4000000

# Checks --fosc HZ, a whole number of Hz from 1 to 999999999, or the
# script ends with status 2.
fosc_argument() {  # value
  [[ $1 =~ ^[1-9][0-9]{0,8}$ ]] ||
    usage_error "--fosc takes the oscillator's frequency in Hz, a whole number from 1 to 999999999, not '$1'"
}

# Checks a ROM flavour, or the script ends with status 2.
flavour_argument() {  # flavour
  case $1 in
    viewlogic | stdlogic) ;;
    *) usage_error "unknown ROM flavour '$1': use viewlogic or stdlogic" ;;
  esac
}

# Fills the associative array named with the NAME VALUE lines of TEXT.
fill_array() {  # array name, text
  # shellcheck disable=SC2034,SC2178  # the caller's array, by name
  local -n array=$1
  local name value
  array=()
  while read -r name value; do
    array["$name"]=$value
  done <<<"$2"
}

# part_facts ARRAY PART fills the associative array named with every column
# of the part's line of hdl/lib/parts.tsv (hdl/lib/parts.py reads it; a part
# may be named in any case, with or without p or pic). An unknown part ends
# the script with status 2.
part_facts() {  # array name, part
  local text
  text=$(python3 "$hdl/lib/parts.py" facts "$2") ||
    usage_error "unknown part '$2': use $(part_names | paste -sd , | sed 's/,/, /g')"
  fill_array "$1" "$text"
}

# The names of every part, one a line.
part_names() {
  python3 "$hdl/lib/parts.py" names
}

# Ends the script with status 2 unless gpsim has the part whose facts are
# given.
gpsim_part() {  # array name
  local -n of_part=$1
  [ "${of_part[gpsim]}" != - ] || usage_error "gpsim 0.31 has no ${of_part[part]}"
}

# image_facts ARRAY IMAGE PART FOSC [quiet] fills the associative array
# named with what the image sets up for the part at that Fosc, as
# hdl/lib/image.py decides it (word, watchdog, mclr_port_pin, wdt_cycles,
# wdt_milli, and the generics core and testbench), and says what the user
# should know of the image, unless quiet: a script that another has said it
# for. An image the part cannot run ends the script with status 1.
image_facts() {  # array name, image, part, fosc, [quiet]
  local text quiet=()
  [ "${5:-}" != quiet ] || quiet=(--quiet)
  text=$(python3 "$hdl/lib/image.py" --image "$2" --part "$3" --fosc "$4" --script "$script" \
    "${quiet[@]}") || exit 1
  fill_array "$1" "$text"
}

# Prints the converter: the one MORVELIN names, by default build/morvelin
# in the repository. A relative path is taken from the caller's folder.
find_converter() {
  local converter=${MORVELIN:-$root/build/morvelin}
  if [[ $converter == */* && $converter != /* ]]; then
    converter=$PWD/$converter
  fi
  command -v "$converter" >/dev/null ||
    fail "no converter '$converter': build it, or name it in MORVELIN"
  echo "$converter"
}

# Copies IMAGE into the current folder as NAME, a name with a dot that
# morvelin's messages then show, and converts it there into NAME.VHD in the
# ROM flavour given. morvelin speaks on standard output, which a script
# keeps for its result: what it says goes to standard error.
convert() {  # converter, image, name, flavour
  local options=()
  [ "$4" = viewlogic ] || options=(-stdlogic)
  cp "$2" "$3"
  "$1" "$3" "${options[@]}" >&2 || fail "morvelin could not convert '$2'"
}

# Analyses the synth library that morvelin's ROM uses, with the GHDL
# options given (at least --std).
analyse_synth() {
  ghdl -a "$@" --work=synth "$hdl/lib/stdsynth.vhd" "$hdl/lib/pack1164.vhd"
}

# Writes program.hex in the current folder: the words that the PICROM of
# the flavour given, analysed there, answers from address 0 on, one a
# line, read under GHDL (hdl/rom/rom_dump_tb.vhd); the options go to the
# run (-gWORDS=N: how many, 2048 if not given).
rom_dump() {  # flavour, run options...
  local flavour=$1 wrapper=()
  shift
  if [ "$flavour" = viewlogic ]; then wrapper=("$hdl/sim/picrom_vlbit.vhd"); fi
  ghdl -a --std=08 "${wrapper[@]}" "$hdl/rom/rom_dump_tb.vhd" "$hdl/rom/rom_dump_$flavour.vhd" &&
    ghdl --elab-run --std=08 "rom_dump_$flavour" "$@" --ieee-asserts=disable
}

# Prints the words of program memory an image gives, WORDS of them (2048
# by default) from address 0, three hex digits a line, zero where the image
# gives none: read apart from the converter, by the same record rules.
rom_words() {  # image [words]
  python3 "$hdl/lib/rom_words.py" "$@"
}

# The number of cells of the type named that yosys's stat output lists.
cell_count() {  # type, stat file
  local name number count=0
  while read -r name number _; do
    [ "$name" != "$1" ] || count=$number
  done <"$2"
  echo "$count"
}

# The time of each step, which step keeps and print_times prints.
step_times=()
# Runs a step with its output in LOG, shown only when the step fails.
step() {  # name, log, command...
  local name=$1 log=$2 start tenths
  shift 2
  start=$(date +%s%N)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    fail "$name failed"
  fi
  tenths=$((($(date +%s%N) - start + 50000000) / 100000000))
  step_times+=("$name $((tenths / 10)).$((tenths % 10)) s")
}

# The time of every step so far, on one line.
print_times() {
  local IFS=,
  echo "times: ${step_times[*]}" | sed 's/,/, /g'
}
