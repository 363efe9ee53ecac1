# Compares the core's trace (the second file) with gpsim's (the first)
# line for line for hdl/lockstep.sh, and knows where gpsim departs from
# the data sheets: there it checks the core's first line after the event
# against the data sheets and ends the comparison.
# Variables: count, what (part and flavour, for the last line), vector
# (the reset vector), wdt (the watchdog's period without the prescaler),
# watchdog (1: the config word enables it), gpsim_wdt (1: gpsim has a
# watchdog on the part) and sleep_goes_on (1: gpsim's watchdog timeout in
# sleep goes on after the SLEEP, on 12C50x, 12F50x and 16F505), mclr (the
# MCLR pin's changes in the stimulus, "cycle:level ...").
#
# Departures:
#   (a) a timeout in sleep: gpsim goes on after the SLEEP; the core
#       resets, in the cycle gpsim woke in, with TO = PD = 0;
#   (t) TMR0 after a wake-up: gpsim clears it on the 10F20x (and counts
#       on in sleep elsewhere); the data sheets keep it;
#   (b) a wake-up on pin change: gpsim resets to the reset vector in the
#       cycle of the change with GPWUF = 1, TO = 1, PD = 0, as the core
#       does, but then runs what its trace does not show (a cycle or
#       more go missing): the comparison ends after the reset vector's
#       line;
#   (c) no watchdog in gpsim: the core times out at c + P + 1 after the
#       instruction at c that last started the watchdog again (CLRWDT,
#       SLEEP, an OPTION that changes its ratio, power-on at -1, a
#       timeout) and resets with TO = 0, and PD = 0 in sleep;
#   (e) MCLR low: gpsim restarts at the reset vector as MCLR falls and
#       runs while it is low; the core stays in reset and starts at the
#       reset vector in the cycle MCLR rises, TO and PD as they were
#       (after SLEEP: 1 and 0).

function hex(text,    value, i) {
  value = 0
  for (i = 1; i <= length(text); i++)
    value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
  return value
}
function bit(value, n) { return int(value / 2 ^ n) % 2 }
# The watchdog's period under an OPTION value.
function period(option) { return int(bit(option, 3) ? wdt * 2 ^ (option % 8) : wdt) }

FNR == NR { gpsim[FNR] = $0; glines = FNR; next }
{ core[FNR] = $0; clines = FNR }

function say(message) { print "lockstep.sh: " message > "/dev/stderr" }
function show(k) {
  say("  core:  " (k in core ? core[k] : "(no line)"))
  say("  gpsim: " (k in gpsim ? gpsim[k] : "(no line)"))
}
function differ(k,    c, g, columns, i) {
  if (k == 1) { say("the headers differ"); show(k); exit 1 }
  if (!(k in gpsim)) { say("gpsim has no line " k - 1); show(k); exit 1 }
  if (!(k in core)) { say("the core trace has " clines - 1 " lines, gpsim has " glines - 1); exit 1 }
  split(core[k], c, ","); split(gpsim[k], g, ",")
  columns = ""
  for (i = 1; i in c || i in g; i++)
    if (c[i] != g[i]) columns = columns " " (i in names ? names[i] : "column " i)
  say("instruction " c[1] " (pc " c[3] ", opcode " c[4] ") differs in" columns)
  show(k)
  exit 1
}
# The core's line k must be the reset vector's, starting in cycle at, with
# STATUS's TO and PD as given, and GPWUF (STATUS<7>) 1 if gpwuf is.
function reset_line(k, at, to, pd, event, gpwuf,    c, status) {
  split(core[k], c, ",")
  status = hex(c[7])
  if (hex(c[3]) != vector || c[2] != at || bit(status, 4) != to || bit(status, 3) != pd ||
      (gpwuf && !bit(status, 7))) {
    say(event ": the core's next line must start at the reset vector " sprintf("%03x", vector) \
        " in cycle " at " with TO=" to " PD=" pd (gpwuf ? " GPWUF=1" : ""))
    show(k)
    exit 1
  }
  printf "%d instructions match (%s), then %s; the core resets as the data sheets say\n",
         k - 2, what, event
  exit 0
}

# The cycle MCLR rises again after a fall after cycle `after` and no later
# than cycle `by`; -1 if it does not fall then, or never rises again.
function release(after, by,    i, fell) {
  fell = 0
  for (i = 1; i <= changes; i++) {
    if (!fell && mlevel[i] == 0 && mcycle[i] > after && mcycle[i] <= by) fell = 1
    else if (fell && mlevel[i] == 1) return mcycle[i]
  }
  return -1
}

END {
  changes = split(mclr, list, " ")
  for (i = 1; i <= changes; i++) {
    split(list[i], change, ":"); mcycle[i] = change[1] + 0; mlevel[i] = change[2] + 0
  }
  split(core[1], names, ",")
  clear = -1                        # power-on starts the watchdog
  for (k = 1; k <= clines || k <= glines; k++) {
    if (k > 1 && (k in core)) {
      split(core[k], c, ",")
      timeout_at = clear + period(option) + 1
    }
    if (core[k] != gpsim[k] && k > 1) {
      if (changes && (k in core) && (rise = release(k > 2 ? cycle : -1, c[2] + 0)) >= 0) {
        if (prev_op == 3) reset_line(k, rise, 1, 0, "gpsim runs while MCLR is low (e)")
        reset_line(k, rise, bit(prev_status, 4), bit(prev_status, 3), "gpsim runs while MCLR is low (e)")
      }
      if (woke) {
        printf "%d instructions match (%s), then gpsim runs out of its trace's sight after " \
               "the wake-up on pin change (b)\n", k - 2, what
        exit 0
      }
      if (prev_op == 3 && (k in gpsim)) {
        split(gpsim[k], g, ",")
        if (hex(g[3]) == vector && bit(hex(g[7]), 7)) {
          # gpsim's line at the reset vector holds but for TMR0 (t)
          for (i = 1; i in c || i in g; i++) if (i != 6 && c[i] != g[i]) differ(k)
          reset_line(k, g[2], 1, 0, "gpsim wakes on pin change and then runs out of its trace's sight (b)", 1)
        }
      }
      if (prev_op == 3 && sleep_goes_on && (k in gpsim)) {
        split(gpsim[k], g, ",")
        if (hex(g[3]) == prev_pc + 1 && g[2] >= timeout_at - 1)
          reset_line(k, g[2], 0, 0, "gpsim wakes from the watchdog after the SLEEP (a)")
      }
      if (prev_op == 3 && (k in gpsim)) {
        split(gpsim[k], g, ",")
        g[6] = c[6]
        same = 1
        for (i = 1; i in c || i in g; i++) if (c[i] != g[i]) same = 0
        if (same) reset_line(k, g[2], 0, 0, "gpsim's TMR0 after the wake-up differs (t)")
      }
      if (watchdog && !gpsim_wdt && c[2] + 0 <= timeout_at && timeout_at <= c[2] + 2) {
        if (prev_op == 3) reset_line(k, timeout_at, 0, 0, "gpsim has no watchdog to end the sleep (c)")
        if (hex(c[7]) % 32 < 16 && (k + 1) in core)
          reset_line(k + 1, timeout_at, 0, 1, "gpsim has no watchdog to reset the part (c)")
      }
      differ(k)
    }
    if (k == 1) continue
    op = hex(c[4]); cycle = c[2] + 0
    new_option = hex(c[12])
    if (op == 3 || op == 4 || (op == 2 && period(new_option) != period(option))) clear = cycle
    woke = prev_op == 3 && hex(c[3]) == vector && bit(hex(c[7]), 7)
    if (hex(c[3]) == vector && (cycle >= timeout_at - 1 || woke)) clear = cycle - 1
    option = new_option
    prev_op = op; prev_pc = hex(c[3]); prev_status = hex(c[7])
  }
  printf "%d instructions match (%s)\n", clines - 1, what
}
