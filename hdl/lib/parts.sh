# shellcheck shell=bash
# shellcheck disable=SC2034  # generics and mclre are for the sourcing script
# The generics of pic12_core (hdl/core/pic12_core.vhd) for each part, in one
# place for trace.sh, fpga/build.sh and fpga/compare.sh; sourced after
# flow.sh. part_generics PART
# sets the array generics (NAME=VALUE words) and mclre, the config word's
# MCLRE bit where the part has one (empty otherwise). An unknown part ends
# the script with status 2.
part_generics() {
  mclre=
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
}
