# Turns gpsim's output for hdl/gpsim-trace.sh into the trace CSV.
# Files: the program's words (hdl/lib/rom_words.py), then gpsim's output.
# Variables: count (instructions wanted), tris (per register 5, 6, 7: a
# gpsim symbol, "track:<reset value>" or "-"), one_tris (1: every TRIS f
# loads port 6's), ram (address ranges like
# "07-1f 30-3f"), words (program words), bound (gpsim's cycle breakpoint
# just after the stimulus leaves MCLR low for good, -1 for none), watchdog
# (1 when gpsim's watchdog runs and so ends any sleep), changes (the
# stimulus's changes as cycle:port.bit:level words), mclr (MCLR's pin as
# port.bit where the config word makes it one, else empty) and wake (the
# pins of port 6 that wake the part on a change, as a mask).
#
# gpsim runs from one execution breakpoint to the next, one at every
# address, and prints, after reset and after every run: dump (the file
# registers, then PC, STATUS and W), the instruction it executed last,
# option, tmr0, the TRIS symbols and cycles, which closes the record.
# Record 0 is the state after reset. The instruction of record k is at the
# PC of record k-1 and started in the cycle that record k-1 counted (the
# first at 0). PC and cycle are never taken from the instruction gpsim
# shows, which is wrong after a write to PCL and around a reset.
#
# A run that executes SLEEP stops at the instruction after the wake-up: the
# record then holds the state after the wake-up, and SLEEP's line is the
# state before it with TO set and PD cleared, as SLEEP leaves it. A run
# that a reset ends (the watchdog, MCLR) shows the instruction under way
# with the state after the reset. Runs that execute nothing (gpsim stopped
# at the cycle breakpoint) print no line.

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
  lines = 0
  nchanges = split(changes, change, " ")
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
# The instruction executed last, "0x<cycle> <part> 0x<pc> 0x<opcode> ...".
/^0x[0-9A-F]+ p1/ { executed = $1 " " $3; next }
/^option = 0x/ { option = hex($3); next }
/^tmr0 = 0x/ { tmr0 = hex($3); next }
/^tris[bc]? = 0x/ { symval[$1] = hex($3); next }
/^-?[0-9]+ = 0x[0-9A-Fa-f]+$/ { record($1 + 0); next }

# The line of the instruction at prev_pc, with the state of the variables
# (status given apart, for SLEEP's line).
function line(line_status,    text, i, op, t) {
  op = rom[prev_pc] % 4096
  # TRIS f (0x005-0x007) loads the TRIS of port f from W.
  if (op >= 5 && op <= 7) {
    t = one_tris ? 2 : op - 4
    if (trissrc[t] == "track") tracked[t] = prev_w
  }
  text = sprintf("%d,%d,%03x,%03x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x",
                 ++lines, prev_cycles, prev_pc, op, w, tmr0, line_status, reg[4],
                 reg[5], reg[6], reg[7], option)
  for (i = 1; i <= 3; i++) {
    t = trissrc[i]
    text = text sprintf(",%02x", t == "-" ? 255 : t == "track" ? tracked[i] : symval[t])
  }
  text = text ","
  for (i = 1; i <= nram; i++) text = text sprintf("%02x", reg[ramaddr[i]])
  print text
  if (lines == count) exit 0
}

# The state of the last record, for SLEEP's line.
function keep(    a) {
  for (a in reg) kept_reg[a] = reg[a]
  kept_w = w; kept_tmr0 = tmr0; kept_status = status; kept_option = option
  for (a in symval) kept_symval[a] = symval[a]
}
function restore(    a) {
  for (a in kept_reg) reg[a] = kept_reg[a]
  w = kept_w; tmr0 = kept_tmr0; status = kept_status; option = kept_option
  for (a in kept_symval) symval[a] = kept_symval[a]
}

# SLEEP's line: the state before it, with TO = 1 and PD = 0.
function sleep_line(    after) {
  for (a in reg) after_reg[a] = reg[a]
  after = w " " tmr0 " " status " " option
  for (a in symval) after_symval[a] = symval[a]
  restore()
  reg[3] = status = status - status % 32 + (status % 8) + 16
  line(status)
  for (a in after_reg) reg[a] = after_reg[a]
  split(after, values, " ")
  w = values[1]; tmr0 = values[2]; status = values[3]; option = values[4]
  for (a in after_symval) symval[a] = after_symval[a]
}

function next_from(cycles_now) {
  prev_cycles = cycles_now
  prev_pc = pc
  prev_w = w
  prev_executed = executed
  keep()
}

function quiet(why) {
  printf "gpsim-trace.sh: %s after %d instructions\n", why, lines > "/dev/stderr"
  ended = 1
  exit 0
}

# Whether anything can end a sleep that starts at cycle now: gpsim's
# watchdog, MCLR falling, or, with wake-up on change on (OPTION bit 7
# clear), a change of a wake-up pin.
function can_wake(now,    i, f, bit) {
  if (watchdog) return 1
  for (i = 1; i <= nchanges; i++) {
    split(change[i], f, ":")
    if (f[1] + 0 <= now) continue
    if (f[2] == mclr && f[3] == "0") return 1
    if (f[2] ~ /^6\./ && option < 128) {
      bit = substr(f[2], 3) + 0
      if (int(wake / 2 ^ bit) % 2) return 1
    }
  }
  return 0
}

function record(cycles_now,    op, target) {
  if (records++ == 0) { next_from(cycles_now); return }
  op = rom[prev_pc] % 4096
  if (executed == prev_executed) {
    # Nothing ran: gpsim stopped at the cycle breakpoint with MCLR low.
    if (held && cycles_now >= bound) quiet("MCLR stays low")
    return
  }
  if (free >= 0 && executed ~ (" 0x0*" sprintf("%X", free) "$") && prev_pc != free) {
    printf "gpsim-trace.sh: the program runs into address %03x, where gpsim-trace.sh has no breakpoint\n",
           free > "/dev/stderr"
    failed = 1
    exit 1
  }
  target = (op >= 2304 && op < 2560) ? op % 256 : -1
  if (target >= 0 && pc == prev_pc && target != prev_pc) {
    printf "gpsim-trace.sh: gpsim stops at a third nested CALL after %d instructions, at pc %03x\n",
           lines, pc > "/dev/stderr"
    failed = 1
    exit 1
  }
  if (op == 3) sleep_line()
  else line(status)
  if (held && cycles_now >= bound) quiet("MCLR stays low")
  next_from(cycles_now)
  # A SLEEP from which nothing can wake: gpsim would sleep for good.
  if (rom[pc] % 4096 == 3 && !can_wake(cycles_now)) {
    reg[3] = status = status - status % 32 + (status % 8) + 16
    line(status)
    quiet("the part sleeps with nothing left to wake it")
  }
}

END {
  if (failed) exit 1
  if (!ended && lines < count) {
    printf "gpsim-trace.sh: gpsim ran %d of %d instructions\n", lines, count > "/dev/stderr"
    exit 1
  }
}
