#!/usr/bin/env python3
"""Keeps the header of a trace CSV on standard input, every Kth line after
it by the instruction's number (the first field), and the last line.

Usage: every.py K <trace.csv"""
import sys

every = int(sys.argv[1])
last, kept = None, True
for number, line in enumerate(sys.stdin):
    kept = number == 0 or int(line.split(",", 1)[0]) % every == 0
    if kept:
        sys.stdout.write(line)
    last = line
if not kept:
    sys.stdout.write(last)
