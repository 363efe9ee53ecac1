# shellcheck shell=bash
# shellcheck disable=SC2154  # hdl and script come from flow.sh
# What build.sh, compare.sh and reprogram.sh share of a build; sourced
# after flow.sh. hdl/fpga/board.py makes the chip's files and knows the
# boards.

# board_setup ARRAY DEVICE FOSC fills the associative array named with what
# the device and Fosc (Hz, or max) make of a build (board.py setup: clock_hz,
# nextpnr, fosc, step, modulus, rate, power_on); a device or Fosc the
# board cannot take ends the script with status 2.
board_setup() {  # array name, device, fosc
  local text
  text=$(python3 "$hdl/fpga/board.py" setup --device "$2" --fosc "$3" --script "$script") ||
    exit 2
  fill_array "$1" "$text"
}

# read_build ARRAY FOLDER fills the associative array named with what
# build.sh wrote of the build in the folder (build.txt: part, device,
# memory, config, fosc, step, modulus, power_on), or ends the script.
read_build() {  # array name, folder
  [ -f "$2/build.txt" ] || fail "no build in '$2' (build.txt is missing)"
  fill_array "$1" "$(sed 's/=/ /' "$2/build.txt")"
}

# Writes program.hex: the words of the part's program memory as morvelin's
# PICROM (a -stdlogic ROM, its VHDL given) answers them, read under GHDL
# with hdl/rom/rom_dump_tb.vhd in a folder of its own.
program_words() {  # ROM's VHDL file, words
  local rom
  rom=$(absolute "$1")
  rm -rf words && mkdir words && (
    cd words &&
      analyse_synth --std=08 &&
      ghdl -a --std=08 "$rom" &&
      rom_dump stdlogic -gWORDS="$2"
  ) && mv words/program.hex . && rm -rf words
}
