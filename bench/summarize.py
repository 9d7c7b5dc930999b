#!/usr/bin/env python3
"""Turns the raw figures of players.sh into bench/RESULTS.md: medians, and Varnola's ratio to the
best other player."""
import collections
import datetime
import platform
import statistics
import subprocess
import sys

raw, rounds = sys.argv[1], sys.argv[2]
data = collections.defaultdict(list)
for line in open(raw):
    player, figure, value = line.rstrip("\n").split("\t")
    try:
        data[(player, figure)].append(float(value))
    except ValueError:
        pass

figures = [
    ("start_ms", "Start to first mapped window, ms (10-minute MP3 on the command line)"),
    ("rss_kb", "Resident memory after 10 s of playing, MB"),
    ("play_cpu_pct", "CPU while playing, % of one core (20 s)"),
    ("idle_cpu_pct", "CPU while idle, % of one core (20 s, started with nothing to play)"),
    ("playlist_ms", "10,000-line .m3u: until the window shows and the CPU settles (≤ 10 % of a core over 0.5 s), ms; 30000 = not settled"),
]
players = ["varnola", "audacious", "qmmp", "mpv"]


def med(p, f):
    v = data.get((p, f))
    if not v:
        return None
    m = statistics.median(v)
    return m / 1024 if f == "rss_kb" else m


def fmt(v):
    return "–" if v is None else (f"{v:.2f}" if v < 10 else f"{v:.0f}")


cpu = subprocess.run(["sh", "-c", "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"],
                     capture_output=True, text=True).stdout.strip()
print("# Varnola against other players\n")
print(f"Made by `bench/players.sh {rounds}` on {datetime.date.today()}, {platform.machine()}, "
      f"{cpu}, {subprocess.run(['nproc'], capture_output=True, text=True).stdout.strip()} cores; "
      f"medians of {rounds} interleaved rounds, in a private Xvfb with a private PulseAudio null sink.\n")
print("| figure | Varnola | bare Qt window | bare Qt window with a line of text | Audacious | qmmp | mpv "
      "| Varnola / best other | Varnola / bare Qt window |")
print("|---|---|---|---|---|---|---|---|---|")
for f, label in figures:
    row = [med(p, f) for p in players]
    bare, bare_text = med("bare", f), med("bare_text", f)
    others = [v for v in row[1:] if v is not None]
    best = min(others) if others else None
    ratio = "–" if (row[0] is None or not best) else f"{row[0] / best:.2f}"
    to_bare = "–" if (row[0] is None or not bare) else f"{row[0] / bare:.2f}"
    print(f"| {label} | {fmt(row[0])} | {fmt(bare)} | {fmt(bare_text)} | "
          + " | ".join(fmt(v) for v in row[1:]) + f" | {ratio} | {to_bare} |")
