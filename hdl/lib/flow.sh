# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # sets what the sourcing script uses, and reads its script
# What the HDL scripts share: where things are, how a script reports a
# problem, the tools it needs, the converter, the synth library, the core's
# sources, the words an image holds, and timed steps. Sourced after the
# script has set `script`, its name in messages.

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

# The Debian package of each tool the scripts run.
package_of() {
  case $1 in
    vvp) echo iverilog ;;
    icepack | icebox_vlog | icetime) echo fpga-icestorm ;;
    srec_cat) echo srecord ;;
    mawk) echo mawk ;;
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

# Sets cells to yosys's models of the iCE40 cells.
find_cells() {
  need yosys
  cells=$(dirname "$(command -v yosys)")/../share/yosys/ice40/cells_sim.v
  [ -f "$cells" ] || fail "yosys's iCE40 cell models are missing: $cells"
}

# Sets image to the absolute path of the image file named.
find_image() {
  [ -f "$1" ] || fail "no image file '$1'"
  image=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
}

# Takes --stimulus FILE from the front of the arguments: sets stimulus to
# the file's absolute path (empty without one) and shifted to the number of
# arguments taken. The caller has set usage, its usage line.
stimulus_option() {  # arguments...
  stimulus='' shifted=0
  [ "${1:-}" = --stimulus ] || return 0
  [ $# -ge 2 ] || usage_error "$usage"
  [ -f "$2" ] || fail "no stimulus file '$2'"
  stimulus=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  shifted=2
}

# Reads the stimulus file for the part that part_facts read (hdl/lib/parts.sh)
# into FILE in the form given (hdl/sim/stimulus.py); a malformed file ends
# the script with status 1 and the reader's message. CONFIG, the config
# word in hex, says whether GP3/RB3 is the MCLR pin, held high until the
# file changes it.
stimulus_read() {  # form, file, config
  local message high=()
  if [ "${facts[mclre]}" != - ] && (( 16#$3 & 16#${facts[mclre]} )); then
    high=("$(part_pins | awk '$2 == "6.3" { print $1 }')")
  fi
  message=$(python3 "$hdl/sim/stimulus.py" "$stimulus" "$(part_pins | tr ' ' = | paste -sd ' ')" \
    "$1" "${high[@]}" 2>&1 >"$2") || fail "$message"
}

# Sets option to morvelin's option for the ROM flavour named.
flavour_option() {
  case $1 in
    viewlogic) option=() ;;
    stdlogic) option=(-stdlogic) ;;
    *) usage_error "unknown ROM flavour '$1': use viewlogic or stdlogic" ;;
  esac
}

# Sets morvelin to the converter: the one MORVELIN names, by default
# build/morvelin in the repository. A relative path is taken from the
# caller's folder, before the script changes folder.
find_converter() {
  morvelin=${MORVELIN:-$root/build/morvelin}
  if [[ $morvelin == */* && $morvelin != /* ]]; then
    morvelin=$PWD/$morvelin
  fi
  command -v "$morvelin" >/dev/null ||
    fail "no converter '$morvelin': build it, or name it in MORVELIN"
}

# Copies IMAGE into the current folder as NAME, a name with a dot that
# morvelin's messages then show, and converts it there into NAME.VHD with
# the options given. morvelin speaks on standard output, which a script
# keeps for its result: what it says goes to standard error.
convert() {  # image, name, morvelin options...
  local image=$1 name=$2
  shift 2
  cp "$image" "$name"
  "$morvelin" "$name" "$@" >&2 || fail "morvelin could not convert '$image'"
}

# Analyses the synth library that morvelin's ROM uses, with the GHDL
# options given (at least --std).
analyse_synth() {
  ghdl -a "$@" --work=synth "$hdl/lib/stdsynth.vhd" "$hdl/lib/pack1164.vhd"
}

# Prints the words of program memory an image gives, WORDS of them (2048
# by default) from address 0, three hex digits a line, zero where the image
# gives none: read apart from the converter, by the same record rules.
rom_words() {  # image [words]
  python3 "$hdl/lib/rom_words.py" "$@"
}

# Runs a step with its output in LOG, shown only when the step fails, and
# adds its time to times.
times=()
step() {  # name, log, command...
  local name=$1 log=$2 start
  shift 2
  start=$(date +%s.%N)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    fail "$name failed"
  fi
  times+=("$(awk -v start="$start" -v end="$(date +%s.%N)" -v name="$name" \
    'BEGIN { printf "%s %.1f s", name, end - start }')")
}

# The time of every step so far, on one line.
print_times() {
  local IFS=,
  echo "times: ${times[*]}" | sed 's/,/, /g'
}
