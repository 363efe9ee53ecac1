# shellcheck shell=bash
# shellcheck disable=SC2154  # hdl, core_files and script come from flow.sh
# Runs the bundled core on a program and prints its trace, under GHDL
# (trace_tb.vhd) or compiled (hdl/fast), for hdl/trace.sh, hdl/lockstep.sh
# and hdl/fpga/compare.sh. Sourced after flow.sh.
#
# A run is an associative array that the caller fills:
#   image      the image's absolute path; name: the copy's name, with a dot
#   part       the part table's name of the part
#   flavour    viewlogic or stdlogic
#   steps      N, the instructions (cycles with checkpoint)
#   engine     ghdl, fast or both
#   every      K of --every (1: every line); from, checkpoint: --from C and
#              --checkpoint K of the compiled core, or empty
#   wave       --wave FILE (.ghw or .vcd), or empty
#   pins       yes: the engines write the pins where they change into
#              pins.txt (hdl/sim/pinwave.py reads it)
#   early      yes: the ROM read on the clock edge at the core's Fetch
#   stimulus   the stimulus file, or empty
#   fosc       the oscillator in Hz
#   shown      the options as the command line gave them, for messages
# and beside it the array of what the image sets up for the part
# (image_facts).

# shellcheck source=../fast/fast.sh
source "$hdl/fast/fast.sh"

# What a run was: the image, the part, the ROM flavour and the options, as
# every message that reports a failure names it.
run_case() {  # run
  local -n of_run=$1
  local text
  text="$(basename "${of_run[image]}") on ${of_run[part]} (${of_run[flavour]} ROM, Fosc ${of_run[fosc]} Hz"
  [ -z "${of_run[shown]}" ] || text+=", ${of_run[shown]}"
  echo "$text)"
}

# Prepares a run in the current folder: morvelin's ROM of the image in the
# run's flavour (NAME.VHD), and the stimulus for the testbenches
# (stimulus.txt), whose mistakes end the script with status 1.
core_prepare() {  # run, image facts, converter
  local -n prepare_run=$1
  local message
  convert "$3" "${prepare_run[image]}" "${prepare_run[name]}" "${prepare_run[flavour]}"
  [ -n "${prepare_run[stimulus]}" ] || return 0
  message=$(python3 "$hdl/sim/stimulus.py" --part "${prepare_run[part]}" --fosc "${prepare_run[fosc]}" \
    "${prepare_run[stimulus]}" 2>&1 >stimulus.txt) || fail "$message"
}

# The testbench's generics of a run: the core's, the testbench's, the
# stimulus and the fetch.
tb_generics() {  # run, image facts
  local -n tb_run=$1 tb_setup=$2
  local generics
  read -ra generics <<<"${tb_setup[core]} ${tb_setup[testbench]}"
  [ -z "${tb_run[stimulus]}" ] || generics+=(STIMULUS=stimulus.txt)
  [ "${tb_run[pins]}" != yes ] || generics+=(PIN_FILE=pins.txt)
  [ "${tb_run[early]}" != yes ] || generics+=(EARLY_FETCH=true)
  printf '%s\n' "${generics[@]}"
}

# The trace under GHDL, on standard output.
ghdl_trace() {  # run, image facts
  local -n ghdl_run=$1
  local generics rom wave=()
  mapfile -t generics < <(tb_generics "$1" "$2")
  case ${ghdl_run[flavour]} in
    viewlogic) rom=("$hdl/sim/picrom_vlbit.vhd" "$hdl/sim/trace_viewlogic.vhd") ;;
    stdlogic) rom=("$hdl/sim/trace_stdlogic.vhd") ;;
  esac
  case ${ghdl_run[wave]} in
    *.ghw) wave=("--wave=${ghdl_run[wave]}") ;;
    *.vcd) wave=("--vcd=${ghdl_run[wave]}") ;;
  esac
  {
    analyse_synth --std=08 &&
      ghdl -a --std=08 "${core_files[@]}" "$hdl/sim/trace_tb.vhd" "${ghdl_run[name]}.VHD" "${rom[@]}" &&
      ghdl --elab-run --std=08 "trace_${ghdl_run[flavour]}" -gSTEPS="${ghdl_run[steps]}" \
        "${generics[@]/#/-g}" --ieee-asserts=disable "${wave[@]}"
  } >&2 || fail "the simulation of $(run_case "$1") failed"
  if [ "${ghdl_run[every]}" -eq 1 ]; then
    cat trace.csv
  else
    python3 "$hdl/fast/every.py" "${ghdl_run[every]}" <trace.csv
  fi
}

# The options of the compiled core (fast_main.cpp) for a run, one a line.
fast_options() {  # run, image facts
  local -n options_run=$1 options_setup=$2
  [ -z "${options_run[stimulus]}" ] || printf '%s\n' --stimulus stimulus.txt
  [ "${options_run[early]}" != yes ] || echo --early-fetch
  [ "${options_run[pins]}" != yes ] || printf '%s\n' --pins pins.txt
  [ "${options_setup[watchdog]}" != yes ] || echo --watchdog
}

# Prints the compiled core for a run, built into the cache first where it
# is not there, after writing program.hex in the current folder: the words
# of the run's PICROM, which the compiled core reads.
fast_prepare() {  # run, image facts
  local -n fast_run=$1 fast_setup=$2
  local -a generics
  local traced=false
  # fast_top's generics: the testbench's but WATCHDOG, which fast_options
  # gives the C++ testbench, and WRITE_PINS where the run writes the pins
  read -ra generics <<<"${fast_setup[core]} ${fast_setup[testbench]/WATCHDOG=*/}"
  [ "${fast_run[pins]}" != yes ] || generics+=(WRITE_PINS=true)
  [[ ${fast_run[wave]} != *.vcd ]] || traced=true
  fast_build "$traced" "${generics[@]}"
  { analyse_synth --std=08 && ghdl -a --std=08 "${fast_run[name]}.VHD" &&
      rom_dump "${fast_run[flavour]}"; } >&2 || fail "PICROM's words could not be read"
}

# The trace of the compiled core, on standard output.
compiled_trace() {  # run, image facts
  local -n compiled_run=$1
  local core options
  core=$(fast_prepare "$1" "$2")
  mapfile -t options < <(fast_options "$1" "$2")
  options+=(--every "${compiled_run[every]}")
  [ -z "${compiled_run[from]}" ] || options+=(--from "${compiled_run[from]}")
  [ -z "${compiled_run[checkpoint]}" ] || options+=(--checkpoint "${compiled_run[checkpoint]}")
  [ -z "${compiled_run[wave]}" ] || options+=(--wave "${compiled_run[wave]}")
  [ -z "${compiled_run[words]:-}" ] || options+=(--words "${compiled_run[words]}")
  "$core" "${options[@]}" program.hex "${compiled_run[steps]}" || {
    local status=$?
    # the trace's reader stopped reading (SIGPIPE): the core did not fail
    ((status != 128 + 13)) || exit $status
    fail "the compiled core failed on $(run_case "$1")"
  }
}

# The core's trace of a run, on standard output: under GHDL, compiled, or
# both, whose traces must then be the same.
core_trace() {  # run, image facts
  local -n trace_run=$1
  local where line
  case ${trace_run[engine]} in
    ghdl) ghdl_trace "$1" "$2" ;;
    fast) compiled_trace "$1" "$2" ;;
    both)
      ghdl_trace "$1" "$2" >ghdl.csv
      [ "${trace_run[pins]}" != yes ] || mv pins.txt ghdl-pins.txt
      trace_run[wave]=''
      compiled_trace "$1" "$2" >compiled.csv
      if ! where=$(cmp ghdl.csv compiled.csv 2>&1); then
        line=$(sed -nE 's/.* line ([0-9]+).*/\1/p' <<<"$where")
        echo "GHDL:     $(sed -n "${line}p" ghdl.csv)" >&2
        echo "compiled: $(sed -n "${line}p" compiled.csv)" >&2
        fail "the compiled core's trace differs from GHDL's in line $line of the output, on $(run_case "$1")"
      fi
      if [ "${trace_run[pins]}" = yes ] && ! cmp -s ghdl-pins.txt pins.txt; then
        fail "the compiled core's pins differ from GHDL's, on $(run_case "$1")"
      fi
      cat ghdl.csv ;;
  esac
}
