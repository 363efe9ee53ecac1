# shellcheck shell=bash
# The generics of pic12_core (hdl/core/pic12_core.vhd) for each part, in one
# place for trace.sh, fpga/build.sh and fpga/compare.sh; sourced after
# flow.sh. part_generics PART
# sets the array generics (NAME=VALUE words), mclre, the config word's
# MCLRE bit where the part has one (empty otherwise), and pins, the names
# a stimulus file gives the part's pins (hdl/sim/stimulus.py), each with
# its place as PORT.BIT (0.0 MCLR and 0.1 T0CKI where they are pins of
# their own). An unknown part ends the script with status 2.
part_generics() {
  local port bit
  mclre=
  pins=()
  case $1 in
    p16c54)
      generics=(PROG_WORDS=512 PORT5_PINS=15 PORT6_PINS=255 RAM_BANKS=1) ;;
    p12c509 | p12c509a)
      mclre=16#010
      generics=(PROG_WORDS=1024 PORT5_PINS=0 PORT6_PINS=63 INPUT_PINS6=8
                PULLUP_PINS6=11 ONE_TRIS=true T0CKI_PORT=6 T0CKI_BIT=2
                OSCCAL_RESET=112 RAM_BANKS=2) ;;
    p16f505)
      mclre=16#020
      generics=(PROG_WORDS=1024 PORT5_PINS=0 PORT6_PINS=63 PORT7_PINS=63
                INPUT_PINS6=8 PULLUP_PINS6=27 T0CKI_PORT=7 T0CKI_BIT=5
                OSCCAL_RESET=112 RAM_BANKS=4) ;;
    p16c57)
      generics=(PROG_WORDS=2048 PORT5_PINS=15 PORT6_PINS=255 PORT7_PINS=255
                RAM_BANKS=4) ;;
    *)
      usage_error "unknown part '$1': use p16c54, p12c509, p16f505 or p16c57" ;;
  esac
  case $1 in
    p16c54 | p16c57) pins=(mclr=0.0 t0cki=0.1) ;;
  esac
  for port in 5 6 7; do
    for bit in 0 1 2 3 4 5 6 7; do
      if (( $(generic_value "PORT${port}_PINS") >> bit & 1 )); then
        pins+=("$(port_name "$1" "$port")$bit=$port.$bit")
      fi
    done
  done
}

# The value of generic NAME in generics, 0 where it is not given.
generic_value() {  # name
  local generic
  for generic in "${generics[@]}"; do
    [[ $generic == "$1="* ]] && { echo "${generic#*=}"; return; }
  done
  echo 0
}

# gpsim's name for port PORT of PART.
port_name() {  # part, port
  case $1:$2 in
    p12c509*:6) echo gpio ;;
    *:5) echo porta ;;
    *:6) echo portb ;;
    *:7) echo portc ;;
  esac
}
