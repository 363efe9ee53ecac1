# shellcheck shell=bash
# shellcheck disable=SC2034  # sets what the sourcing test uses
# What the lockstep tests of pins, the watchdog, wake-up, MCLR and T0CKI
# share; sourced with the converter as $1 and, where the test takes one,
# the ROM flavour as $2. Sets root, work (removed at the end), status, and
# fetch: the stdlogic runs read the ROM a cycle early, as block RAM does.
export MORVELIN=$1
flavour=${2:-viewlogic}
fetch=()
[ "$flavour" = viewlogic ] || fetch=(--early-fetch)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# The start of an awk program over the part table ($parts_tsv, read with
# -F '\t'): it skips comments and reads the header into col[NAME], the
# field number of each column.
parts_tsv=$root/hdl/lib/parts.tsv
# shellcheck disable=SC2016  # awk code, for awk to read
part_header='/^#/ { next }
  !header { for (i = 1; i <= NF; i++) col[$i] = i; header = 1; next }
  '
