# shellcheck shell=bash
# The chip around pic12_system, for build.sh and compare.sh; sourced after
# flow.sh and parts.sh, once part_facts has read the part.
#
# The chip's pins are the PIC's: one bidirectional pin per port pin of the
# part (porta0, portb3, gpio2, ...: parts.sh's part_pins), driven while its
# TRIS bit is 0, plus clk, mclr (active low: the core is in reset while it
# is low) and t0cki where the part has a pin of its own for it (the core
# does not count T0CKI yet: the pin is there for the board's wiring).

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

# The chip's pins, one a line: clk, mclr, then part_pins.
board_pins() {
  echo clk
  echo mclr
  part_pins
}

# The lines of the board's pin file for the chip's pins, in pin order.
board_pcf() {
  local pin
  for pin in $(board_pins); do
    awk -v pin="$pin" '$1 == "set_io" && $2 == pin' "$pcf"
  done
}

# Prints the chip as Verilog, module pic12_board: an SB_IO per port pin,
# its output enable the inverse of the pin's TRIS bit.
board_top() {
  local pins names port bit mask name
  pins=$(board_pins | paste -sd , | sed 's/,/, inout /g; s/^clk, inout mclr/input clk, input mclr/; s/inout t0cki/input t0cki/')
  IFS=, read -ra names <<<"${facts[ports]}"
  echo "module pic12_board ($pins);"
  echo "  wire [7:0] in5, in6, in7, out5, out6, out7, tris5, tris6, tris7;"
  echo "  pic12_system system (.clk(clk), .reset(!mclr),"
  echo "    .port5_in(in5), .port6_in(in6), .port7_in(in7),"
  echo "    .port5_out(out5), .port6_out(out6), .port7_out(out7),"
  echo "    .port5_tris(tris5), .port6_tris(tris6), .port7_tris(tris7), .port6_pullup());"
  for port in 5 6 7; do
    mask=$((16#${facts[pins$port]}))
    for bit in 0 1 2 3 4 5 6 7; do
      if (( mask >> bit & 1 )); then
        name=${names[port - 5]}$bit
        # PIN_TYPE 101001: output with its enable, input read directly.
        echo "  SB_IO #(.PIN_TYPE(6'b101001)) io_$name (.PACKAGE_PIN($name),"
        echo "    .OUTPUT_ENABLE(!tris${port}[$bit]), .D_OUT_0(out${port}[$bit]), .D_IN_0(in${port}[$bit]));"
      else
        echo "  assign in${port}[$bit] = 1'b0;"
      fi
    done
  done
  echo "endmodule"
}
