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

# Checks a count that the command line gives (N, CYCLES): a whole number
# from 1 to 1000000000, or the script ends with status 2.
count_argument() {  # its name in messages, value
  if ! [[ $2 =~ ^[0-9]{1,10}$ ]] || ((10#$2 == 0 || 10#$2 > 1000000000)); then
    usage_error "$1 must be a whole number from 1 to 1000000000, not '$2'"
  fi
}

# The part's oscillator in Hz, unless --fosc says otherwise: 4 MHz, the
# internal oscillator of the 12F50x, 10F20x and 16F505 and the common
# crystal of the 16C5x.
fosc=4000000

# Checks --fosc HZ, a whole number of Hz from 1 to 999999999, or the
# script ends with status 2; sets fosc to it.
fosc_argument() {  # value
  [[ $1 =~ ^[1-9][0-9]{0,8}$ ]] ||
    usage_error "--fosc takes the oscillator's frequency in Hz, a whole number from 1 to 999999999, not '$1'"
  fosc=$1
}

# --fosc HZ at the head of the arguments given: sets fosc, or ends the
# script with status 2; the caller shifts 2.
fosc_option() {  # arguments...
  [ $# -ge 2 ] || usage_error "$usage"
  fosc_argument "$2"
}

# Ends the script with status 2 for an option it does not take; the caller
# has set usage.
unknown_option() {  # option
  usage_error "unknown option '$1'; $usage"
}

# Sets setup[NAME] to what the image sets up for the part that part_facts
# read (hdl/lib/parts.sh), as hdl/lib/image.py decides it: word (the
# config word in hex), watchdog, mclr and held (pin names), port6_high,
# wdt_cycles and wdt_milli, the watchdog's period at fosc. Where the image
# has no config word, the part runs as a blank one, and the script says so.
declare -gA setup
image_facts() {  # image
  local text name value
  text=$(python3 "$hdl/lib/image.py" "$1" "${facts[part]}" "$script" "$fosc") || fail "cannot read '$1'"
  setup=()
  while read -r name value; do
    setup[$name]=$value
  done <<<"$text"
}

# Runs another of the scripts; when it fails, this one ends: with its
# status 2 (a command line it cannot take: it has said why), else with
# status 1 and the message given.
run_script() {  # message, script, arguments...
  local message=$1 status=0
  shift
  "$@" || status=$?
  [ $status -ne 2 ] || exit 2
  [ $status -eq 0 ] || fail "$message"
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

# Runs a step with its output in LOG, shown only when the step fails, and
# adds its time to times.
times=()
step() {  # name, log, command...
  local name=$1 log=$2 start tenths
  shift 2
  start=$(date +%s%N)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    fail "$name failed"
  fi
  tenths=$((($(date +%s%N) - start + 50000000) / 100000000))
  times+=("$name $((tenths / 10)).$((tenths % 10)) s")
}

# The time of every step so far, on one line.
print_times() {
  local IFS=,
  echo "times: ${times[*]}" | sed 's/,/, /g'
}
