#!/usr/bin/env bash
# Proves the bundled core against the baseline instruction set
# (hdl/formal/prove.py does the work; hdl/formal/README.md says what each
# check proves and how).
set -euo pipefail
script=prove.sh
# shellcheck source=../lib/flow.sh
source "$(dirname "$0")/../lib/flow.sh"
need ghdl yosys yosys-abc python3
exec python3 "$hdl/formal/prove.py" "$@"
