# Counts the instructions and outcomes of traces for hdl/coverage.sh.
# Variable traces: "name=file name=file ...", each file a trace CSV.

# The mnemonic of a 12-bit instruction word.
function mnemonic(op) {
  if (op >= 2048) {
    if (op < 2304) return "RETLW"
    if (op < 2560) return "CALL"
    if (op < 3072) return "GOTO"
    return op < 3328 ? "MOVLW" : op < 3584 ? "IORLW" : op < 3840 ? "ANDLW" : "XORLW"
  }
  if (op >= 1024) return bitops[int((op - 1024) / 256)]
  if (op >= 64) return op == 64 ? "CLRW" : op < 96 ? "?" : fileops[int(op / 64)]
  if (op >= 32) return "MOVWF"
  return op == 0 ? "NOP" : op == 2 ? "OPTION" : op == 3 ? "SLEEP" : op == 4 ? "CLRWDT" : \
         op >= 5 && op <= 7 ? "TRIS" : "?"
}

function hex(text,    value, i) {
  value = 0
  for (i = 1; i <= length(text); i++)
    value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
  return value
}

function bit(value, n) { return int(value / 2 ^ n) % 2 }

function hit(row, program) {
  seen[row] = 1
  count[row, program]++
}

BEGIN {
  split("CLRF SUBWF DECF IORWF ANDWF XORWF ADDWF MOVF COMF INCF DECFSZ RRF RLF SWAPF INCFSZ", fileops, " ")
  split("BCF BSF BTFSC BTFSS", names, " ")
  for (i = 1; i <= 4; i++) bitops[i - 1] = names[i]
  # What every program together must reach.
  nwanted = split("ADDWF ANDWF CLRF CLRW COMF DECF DECFSZ INCF INCFSZ IORWF MOVF MOVWF NOP " \
                  "RLF RRF SUBWF SWAPF XORWF BCF BSF BTFSC BTFSS ANDLW CALL CLRWDT GOTO IORLW " \
                  "MOVLW OPTION RETLW SLEEP TRIS XORLW", wanted, " ")
  split("ADDWF SUBWF", carry, " ")
  for (i = 1; i <= 2; i++) {
    for (v = 0; v <= 1; v++) wanted[++nwanted] = carry[i] " C=" v
    for (v = 0; v <= 1; v++) wanted[++nwanted] = carry[i] " DC=" v
  }
  for (v = 0; v <= 1; v++) wanted[++nwanted] = "RLF C=" v
  for (v = 0; v <= 1; v++) wanted[++nwanted] = "RRF C=" v
  nz = split("ADDWF SUBWF INCF DECF ANDWF IORWF XORWF COMF MOVF ANDLW IORLW XORLW", zops, " ")
  for (i = 1; i <= nz; i++) {
    setsz[zops[i]] = 1
    for (v = 0; v <= 1; v++) wanted[++nwanted] = zops[i] " Z=" v
  }
  nskips = split("BTFSC BTFSS DECFSZ INCFSZ", skips, " ")
  for (i = 1; i <= nskips; i++) {
    skip[skips[i]] = 1
    wanted[++nwanted] = skips[i] " skips"
    wanted[++nwanted] = skips[i] " runs on"
  }

  nprograms = split(traces, list, " ")
  for (p = 1; p <= nprograms; p++) {
    eq = index(list[p], "=")
    program[p] = substr(list[p], 1, eq - 1)
    file = substr(list[p], eq + 1)
    last = ""
    while ((getline line < file) > 0) {
      if (line ~ /^n,/) continue
      split(line, col, ",")
      if (last != "") count_line(last, col[2], p)
      last = line
    }
    # Whether the last instruction skipped is not known: no line follows.
    if (last != "") count_line(last, "", p)
    close(file)
  }
  report()
}

# One traced instruction, given the cycle the next one started in.
function count_line(line, next_cycle, p,    col, name, status) {
  split(line, col, ",")
  name = mnemonic(hex(col[4]))
  status = hex(col[7])
  hit(name, p)
  if (name == "ADDWF" || name == "SUBWF") {
    hit(name " C=" bit(status, 0), p)
    hit(name " DC=" bit(status, 1), p)
  }
  if (name == "RLF" || name == "RRF") hit(name " C=" bit(status, 0), p)
  if (name in setsz) hit(name " Z=" bit(status, 2), p)
  if (name in skip && next_cycle != "") hit(name (next_cycle - col[2] == 2 ? " skips" : " runs on"), p)
}

function report(    i, p, row, line, missing) {
  line = sprintf("%-14s", "")
  for (p = 1; p <= nprograms; p++) line = line sprintf(" %9s", program[p])
  print line "  all"
  for (i = 1; i <= nwanted; i++) {
    row = wanted[i]
    line = sprintf("%-14s", row)
    for (p = 1; p <= nprograms; p++) line = line sprintf(" %9d", count[row, p])
    print line (row in seen ? "  yes" : "  NO")
    if (!(row in seen)) missing = missing " [" row "]"
  }
  if (missing != "") {
    print "coverage.sh: not reached:" missing > "/dev/stderr"
    exit 1
  }
}
