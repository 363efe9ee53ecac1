# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # sets device, nextpnr and pcf for the sourcing script, and reads hdl and facts from flow.sh and parts.sh
# The chip around pic12_system, for build.sh and compare.sh; sourced after
# flow.sh and parts.sh, once part_facts has read the part.
#
# The chip's pins are the PIC's: one bidirectional pin per port pin of the
# part (porta0, portb3, gpio2, ...: parts.sh's part_pins), driven while its
# TRIS bit is 0, plus clk, mclr (active low: the core is in reset while it
# is low) and t0cki where the part has a pin of its own for it (the core
# counts T0CKI edges; the board ties pic12_system's pins_t0cki low for now:
# the pin is there for the board's wiring).

# Sets device to the device named and nextpnr to its nextpnr options (the
# board's package and pin file).
device_options() {  # hx8k|up5k
  device=$1
  case $device in
    hx8k) nextpnr=(--hx8k --package ct256) pcf=$hdl/fpga/hx8k.pcf ;;
    up5k) nextpnr=(--up5k --package sg48) pcf=$hdl/fpga/up5k.pcf ;;
    *) usage_error "unknown device '$device': use hx8k or up5k" ;;
  esac
}

# The chip's pins, one a line: clk, mclr, the port pins, then t0cki where
# it is a pin of its own.
board_pins() {
  echo clk
  echo mclr
  local name
  while read -r name _; do
    [ "$name" = mclr ] || echo "$name"
  done < <(part_pins)
}

# The lines of the board's pin file for the chip's pins, in pin order.
board_pcf() {
  local pin
  for pin in $(board_pins); do
    grep -E "^[[:space:]]*set_io[[:space:]]+$pin([[:space:]]|$)" "$pcf"
  done
}

# The chip's port pins, one a line: its name, its port (5, 6, 7), its bit.
port_pins() {
  local name at
  while read -r name at; do
    [ "$name" = mclr ] || [ "$name" = t0cki ] || echo "$name ${at%.*} ${at#*.}"
  done < <(part_pins)
}

# Prints the chip as Verilog, module pic12_board: an SB_IO per port pin,
# its output enable the inverse of the pin's TRIS bit.
board_top() {
  local pins name port bit
  pins=$(board_pins | paste -sd , | sed 's/,/, inout /g; s/^clk, inout mclr/input clk, input mclr/; s/inout t0cki/input t0cki/')
  echo "module pic12_board ($pins);"
  echo "  wire [7:0] in5, in6, in7, out5, out6, out7, tris5, tris6, tris7;"
  # GHDL's synthesis flattens the records: one vector per field, port 5
  # in the highest bits.
  echo "  pic12_system system (.clk(clk), .reset(!mclr),"
  echo "    .pins_ports({in5, in6, in7}), .pins_mclr(1'b1), .pins_t0cki(1'b0),"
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

# Prints what ports_tb.v includes for the chip: PINS, the pins as the
# vector pin in port_pins order, the chip (module pic12_board, from yosys
# or read back from the bitstream) on them, and each pin weakly driven by
# the bit of drive its port bit names.
board_tb_pins() {
  local i=0 name port bit
  echo "localparam PINS = $(port_pins | wc -l);"
  echo "wire [PINS-1:0] pin;"
  echo "pic12_board chip (.clk(clk), .mclr(mclr),"
  if [ "${facts[t0cki]}" = - ]; then
    echo "  .t0cki(1'b0),"
  fi
  while read -r name port bit; do
    echo "  .$name(pin[$i]),"
    i=$((i + 1))
  done < <(port_pins) | sed '$ s/,$/);/'
  i=0
  while read -r name port bit; do
    echo "assign (weak1, weak0) pin[$i] = drive[$bit];"
    i=$((i + 1))
  done < <(port_pins)
}
