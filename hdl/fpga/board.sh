# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # sets device, nextpnr and pcf for the sourcing script, and reads hdl and facts from flow.sh and parts.sh
# The chip around pic12_system, for build.sh, compare.sh and reprogram.sh;
# sourced after flow.sh and parts.sh, once part_facts has read the part.
#
# The chip's pins are the PIC's: one bidirectional pin per port pin of the
# part (porta0, portb3, gpio2, ...: parts.sh's part_pins), driven while its
# TRIS bit is 0, plus clk, and mclr (active low) and t0cki where the part
# has pins of their own for them (16C5x). A pin file's mclr line is the
# board's reset button, or the pin for one: the 16C5x's MCLR, and GP3/RB3
# on the other parts, which the config word's MCLRE bit makes MCLR or an
# ordinary input that reads the button.

# The board clocks of the power-on reset: the iCE40's block RAM reads 0
# for about 3 us after configuration (icestorm issue 76), and 64 clocks are
# 5.3 us at the boards' 12 MHz.
power_on=64

# Sets device to the device named, nextpnr to its nextpnr options (the
# board's package and pin file), clock_hz to the board's clock and
# fosc_limit to the highest Fosc the device can run, with the reason where
# it is below one instruction cycle a clock.
device_options() {  # hx8k|up5k|hx1k
  device=$1 clock_hz=12000000
  fosc_limit=$((4 * clock_hz)) limit_reason=''
  case $device in
    hx8k) nextpnr=(--hx8k --package ct256) pcf=$hdl/fpga/hx8k.pcf ;;
    up5k) nextpnr=(--up5k --package sg48) pcf=$hdl/fpga/up5k.pcf
      fosc_limit=$((2 * clock_hz))
      limit_reason="an instruction cycle of one board clock reads the pins half a clock after its edge (pic12_system.vhd), too short for the UP5K's logic (10 MHz, measured): two board clocks a cycle at least" ;;
    hx1k) nextpnr=(--hx1k --package tq144) pcf=$hdl/fpga/hx1k.pcf ;;
    *) usage_error "unknown device '$device': use hx8k, up5k or hx1k" ;;
  esac
}

# The chip's pins, one a line: clk, then the part's pins in part_pins order.
board_pins() {
  echo clk
  part_pins | cut -d ' ' -f 1
}

# The port pin that the config word's MCLRE bit makes MCLR or an input
# (GP3, RB3), where the part has that bit.
mclr_port_pin() {
  local name at
  [ "${facts[mclre]}" != - ] || return 0
  while read -r name at; do
    [ "$at" != 6.3 ] || echo "$name"
  done < <(part_pins)
}

# The lines of the board's pin file for the chip's pins, in pin order; the
# port pin that the config word may make MCLR takes the mclr line.
board_pcf() {
  local mclr_pin pin line command name place
  mclr_pin=$(mclr_port_pin)
  for pin in $(board_pins); do
    line=$pin
    [ "$pin" != "$mclr_pin" ] || line=mclr
    while read -r command name place; do
      [ "$command" != set_io ] || [ "$name" != "$line" ] || echo "set_io $pin $place"
    done <"$pcf"
  done
}

# The chip's port pins, one a line: its name, its port (5, 6, 7), its bit.
port_pins() {
  local name at
  while read -r name at; do
    case $name in
      mclr | t0cki) ;;
      *) echo "$name ${at%.*} ${at#*.}" ;;
    esac
  done < <(part_pins)
}

# The chip's pins of their own (mclr, t0cki), one a line.
own_pins() {
  local name
  while read -r name _; do
    case $name in
      mclr | t0cki) echo "$name" ;;
    esac
  done < <(part_pins)
}

# Prints the chip as Verilog, module pic12_board: an SB_IO per port pin,
# its output enable the inverse of the pin's TRIS bit.
board_top() {
  local name port bit header="input clk" mclr=1\'b1 t0cki=1\'b0
  for name in $(own_pins); do
    header+=", input $name"
    case $name in
      mclr) mclr=mclr ;;
      t0cki) t0cki=t0cki ;;
    esac
  done
  while read -r name port bit; do
    header+=", inout $name"
  done < <(port_pins)
  echo "module pic12_board ($header);"
  echo "  wire [7:0] in5, in6, in7, out5, out6, out7, tris5, tris6, tris7;"
  # GHDL's synthesis flattens the records: one vector per field, port 5
  # in the highest bits.
  echo "  pic12_system system (.clk(clk),"
  echo "    .pins_ports({in5, in6, in7}), .pins_mclr($mclr), .pins_t0cki($t0cki),"
  echo "    .drive_latch({out5, out6, out7}), .drive_tris({tris5, tris6, tris7}),"
  echo "    .drive_pullup6());"
  for port in 5 6 7; do
    for bit in 0 1 2 3 4 5 6 7; do
      if (( ! (16#${facts[pins$port]} >> bit & 1) )); then
        echo "  assign in${port}[$bit] = 1'b0;"
      fi
    done
  done
  while read -r name port bit; do
    # PIN_TYPE 101001: output with its enable, input read directly.
    echo "  SB_IO #(.PIN_TYPE(6'b101001)) io_$name (.PACKAGE_PIN($name),"
    echo "    .OUTPUT_ENABLE(!tris${port}[$bit]), .D_OUT_0(out${port}[$bit]), .D_IN_0(in${port}[$bit]));"
  done < <(port_pins)
  echo "endmodule"
}

# Prints pins.h for ports_tb.cpp: the chip's port pins and its pins of
# their own, as X-macros.
board_harness_pins() {
  local name ports='' own=''
  while read -r name _; do
    ports+="X($name) "
  done < <(port_pins)
  for name in $(own_pins); do
    own+="X($name) "
  done
  echo "#define PORT_PINS(X) $ports"
  echo "#define OWN_PINS(X) $own"
}

# Takes --fosc's value: max, one instruction cycle a board clock (Fosc
# 4 times the board's clock, for the board device_options chose), or Hz as
# flow.sh's fosc_argument takes them. Sets fosc.
board_fosc() {  # HZ|max
  if [ "$1" = max ]; then
    fosc=$((4 * clock_hz))
  else
    fosc_argument "$1"
  fi
}

# Sets ce_step and ce_modulus to the instruction cycles per board clock
# at fosc, as a fraction in lowest terms (clock_enable.vhd), and rate to
# the instruction rate in MHz. Fosc above 4 times the board's clock ends the
# script with status 2: the core makes at most one instruction cycle a
# clock.
instruction_rate() {
  local limit=$((4 * clock_hz)) a b digits
  ((fosc <= limit)) ||
    usage_error "--fosc $fosc is above $limit Hz, 4 times the board's clock: the core makes at most one instruction cycle a clock (--fosc max)"
  ((fosc <= fosc_limit)) || usage_error "--fosc $fosc is above $fosc_limit Hz on the $device: $limit_reason"
  a=$fosc b=$limit
  while ((b)); do
    set -- $((a % b))
    a=$b b=$1
  done
  ce_step=$((fosc / a)) ce_modulus=$((limit / a))
  # Fosc / 4 in MHz is Fosc * 25 in hundred-millionths.
  digits=$(printf '%09d' $((fosc * 25)))
  rate=$((10#${digits:0:-8})).${digits: -8}
  while [[ $rate == *.*0 ]]; do
    rate=${rate%0}
  done
  rate=${rate%.}
}

# Prints the VHDL package program_words (memory_bram.vhd reads it) for a
# file of the part's program words, one a line in hex from address 0.
words_package() {  # words file
  local lines i bits=0
  mapfile -t lines <"$1"
  while ((1 << bits < ${#lines[@]})); do
    bits=$((bits + 1))
  done
  echo "-- The program's words, written by hdl/fpga/board.sh from $(basename "$1")."
  echo "library ieee;"
  echo "use ieee.std_logic_1164.all;"
  echo "package program_words is"
  echo "  constant ADDRESS_BITS : natural := $bits;"
  echo "  type word_table is array (${#lines[@]} - 1 downto 0) of std_logic_vector(11 downto 0);"
  echo "  constant PROGRAM : word_table := ("
  for i in "${!lines[@]}"; do
    lines[i]="    $i => x\"${lines[i]}\","
  done
  lines[-1]=${lines[-1]%,}");"
  printf '%s\n' "${lines[@]}"
  echo "end package program_words;"
}

# Sets built[KEY] to what build.sh wrote of the build in the folder given
# (build.txt: part, device, memory, fosc, config, ...), or ends the script.
read_build() {  # folder
  [ -f "$1/build.txt" ] || fail "no build in '$1' (build.txt is missing)"
  declare -gA built
  local key value
  while IFS='=' read -r key value; do
    built[$key]=$value
  done <"$1/build.txt"
}

# Writes program.hex: the words of the part's program memory as morvelin's
# PICROM (a -stdlogic ROM, its VHDL given) answers them, read under GHDL
# with hdl/rom/rom_dump_tb.vhd in a folder of its own.
program_words() {  # ROM's VHDL file
  local rom
  rom=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  rm -rf words && mkdir words && (
    cd words &&
      analyse_synth --std=08 &&
      ghdl -a --std=08 "$rom" &&
      rom_dump stdlogic -gWORDS="${facts[words]}"
  ) && mv words/program.hex . && rm -rf words
}
