#!/usr/bin/env bash
# Each kind of check of hdl/formal/prove.sh can fail: a copy of hdl/ with
# one line of the core changed must fail the check named, on the part
# named, and prove.sh must say so. A mutation that no longer changes
# exactly one line of hdl/core fails the test too.
#
#   mutants_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

# what the change breaks | sed expression over hdl/core/*.vhd | part | check
mutants=(
  "a flag: ADDWF's digit carry from bit 4 of the sum|s/add_low(4) when does.carry_add/add_sum(4) when does.carry_add/|p10f200|flags"
  "a destination: d = 1 sends a byte operation's result to W as well|s/(does.by_d and opcode(5) = '0')/does.by_d/|p10f200|w"
  "a page bit: GOTO loses PA1|s/(page & word(8 downto 0)) and PC_MASK when op_goto/('0' \\& page(0) \\& word(8 downto 0)) and PC_MASK when op_goto/|p16c57|pc"
  "a stack level: RETLW leaves level 1 as it was|s/stack1 <= stack2;/stack1 <= stack1;/|p10f200|stack"
  "banking: registers 0x10-0x1F in the bank FSR<5:4> selects|s/return to_integer(fsr_value(6 downto 5)) mod/return to_integer(fsr_value(5 downto 4)) mod/|p16c57|ram"
  "the watchdog: CLRWDT does not start its count again|s/clear <= do_sleep or do_clrwdt or/clear <= do_sleep or/|p10f200|wdt"
  "the wake-up: GPWU set lets a pin change wake the part|s/and option(7) = '0' and/and option(7) = '1' and/|p12f509|wake"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
run() {  # number, what, expression, part, check
  local copy=$work/$1 changed
  mkdir "$copy"
  cp -r "$root/hdl" "$copy/hdl"
  sed -i "$3" "$copy"/hdl/core/*.vhd
  changed=$(diff -r "$root/hdl/core" "$copy/hdl/core" | grep -c '^>' || true)
  if [ "$changed" != 1 ]; then
    echo "FAIL: $2: the change touches $changed lines of hdl/core, not 1"
    return 1
  fi
  cd "$copy"
  if "$copy/hdl/formal/prove.sh" --jobs 1 --only "$5" "$4" >out.txt 2>&1; then
    echo "FAIL: $2: prove.sh passes"
    cat out.txt
    return 1
  fi
  if ! grep -q "^prove.sh: $4 $5 fails at step" out.txt; then
    echo "FAIL: $2: prove.sh does not say that $4 $5 fails"
    cat out.txt
    return 1
  fi
  echo "ok: $2: $(grep "^prove.sh: $4 $5 fails" out.txt)"
}
pids=()
for i in "${!mutants[@]}"; do
  IFS='|' read -r what expression part check <<<"${mutants[i]}"
  run "$i" "$what" "$expression" "$part" "$check" >"$work/$i.log" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[i]}" || status=1
  cat "$work/$i.log"
done
exit $status
