# Turns gpsim's output for hdl/gpsim-trace.sh into the trace CSV.
# Files: the program's words (hdl/rom/rom_words.py), then gpsim's output.
# Variables: count (instructions wanted), tris (per register 5, 6, 7: a
# gpsim symbol, "track:<reset value>" or "-"), one_tris (1: every TRIS f
# loads port 6's) and ram (address ranges like "07-1f 30-3f").
#
# gpsim prints, after reset and after every step: dump (the file registers,
# then PC, STATUS and W), option, tmr0, the TRIS symbols and cycles, which
# closes the record. Record 0 is the state after reset. The instruction of
# record k is at the PC of record k-1, and it started one cycle after the
# count of record k-1: gpsim counts the first instruction from -1 (its step
# header says so), and so the first instruction starts at 0. PC and cycle
# are never taken from the step header, which is wrong after a write to PCL.

# The value of hex digits, with or without "0x" (POSIX awk has no strtonum).
function hex(text,    value, i) {
  sub(/^0[xX]/, "", text)
  value = 0
  for (i = 1; i <= length(text); i++)
    value = value * 16 + index("0123456789abcdef", tolower(substr(text, i, 1))) - 1
  return value
}

BEGIN {
  split(tris, trissrc, " ")
  nram = 0
  nranges = split(ram, ranges, " ")
  for (r = 1; r <= nranges; r++) {
    split(ranges[r], ends, "-")
    for (a = hex(ends[1]); a <= hex(ends[2]); a++) ramaddr[++nram] = a
  }
  for (i = 1; i <= 3; i++) {
    if (trissrc[i] ~ /^track:/) {
      tracked[i] = hex(substr(trissrc[i], 7))
      trissrc[i] = "track"
    }
  }
  records = 0
  print "n,cycle,pc,opcode,w,tmr0,status,fsr,r5,r6,r7,option,tris5,tris6,tris7,ram"
}

# The program words, one a line as hex digits, address 0 first.
FNR == NR { rom[FNR - 1] = hex($1); next }

/\*\*\*ERROR/ { print "gpsim-trace.sh: gpsim: " $0 > "/dev/stderr"; failed = 1; exit 1 }

# A dump row: "0010:  00 01 ..." sixteen registers; "--" is one the part
# does not have (10F20x), which reads 0.
/^[0-9a-f][0-9a-f][0-9a-f][0-9a-f]:  / {
  row = hex(substr($1, 1, 4))
  for (i = 0; i < 16; i++) reg[row + i] = $(i + 2) == "--" ? 0 : hex($(i + 2))
  next
}
/ PC += / {
  for (i = 1; i <= NF; i++) {
    if ($i == "PC") pc = hex($(i + 2))
    if ($i == "status") status = hex($(i + 2))
    if ($i == "W") w = hex($(i + 2))
  }
  next
}
# The step header, "0x<cycle> <part> 0x<pc> 0x<opcode> <mnemonic>".
/^0x[0-9A-F]+ p1/ { header = $0; next }
/^option = 0x/ { option = hex($3); next }
/^tmr0 = 0x/ { tmr0 = hex($3); next }
/^tris[bc]? = 0x/ { symval[$1] = hex($3); next }
/^-?[0-9]+ = 0x[0-9A-Fa-f]+$/ { record($1 + 0); next }

function record(cycles_now,    line, i, op, t) {
  # After SLEEP, or at a third nested CALL, gpsim stops running: a step
  # then shows the last header again and the PC stays.
  if (records > 1 && header == prev_header && pc == prev_pc) {
    printf "gpsim-trace.sh: gpsim stops after %d instructions, at pc %03x (after a SLEEP, or at a third nested CALL)\n",
           records - 1, pc > "/dev/stderr"
    failed = 1
    exit 1
  }
  if (records > 0 && records <= count) {
    op = rom[prev_pc] % 4096
    # TRIS f (0x005-0x007) loads the TRIS of port f from W.
    if (op >= 5 && op <= 7) {
      t = one_tris ? 2 : op - 4
      if (trissrc[t] == "track") tracked[t] = prev_w
    }
    line = sprintf("%d,%d,%03x,%03x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x",
                   records, prev_cycles + 1, prev_pc, op, w, tmr0, status, reg[4],
                   reg[5], reg[6], reg[7], option)
    for (i = 1; i <= 3; i++) {
      t = trissrc[i]
      line = line sprintf(",%02x", t == "-" ? 255 : t == "track" ? tracked[i] : symval[t])
    }
    line = line ","
    for (i = 1; i <= nram; i++) line = line sprintf("%02x", reg[ramaddr[i]])
    print line
  }
  prev_cycles = records > 0 ? cycles_now : -1
  prev_pc = pc
  prev_w = w
  prev_header = header
  records++
}

END {
  if (failed) exit 1
  if (records - 1 < count) {
    printf "gpsim-trace.sh: gpsim ran %d of %d instructions\n", records - 1, count > "/dev/stderr"
    exit 1
  }
}
