#!/usr/bin/env bash
# Wake-ups and CPU per thread of players while they play through PulseAudio: each binary in turn
# plays a white-noise MP3 into a private null sink (kept awake by a silent 20 ms stream, as an
# active desktop sink is) in a private X server; after 5 s, context switches (voluntary and not,
# from /proc/PID/task/*/status) and utime+stime are read over SECONDS. Pass one binary twice or
# more, alternating with another, to compare two builds side by side.
# Usage: bench/wakeups.sh SECONDS BINARY...
set -euo pipefail
secs=$1; shift
export E2E_NAME=wakeups
source "$(dirname "$0")/lib.sh"
tmp=$E2E_TMP
sox -n -r 44100 -c 2 -b 16 "$tmp/n.wav" synth $((secs+30)) whitenoise vol 0.5 2>/dev/null
lame --quiet -b 192 "$tmp/n.wav" "$tmp/n.mp3"; rm "$tmp/n.wav"
e2e_start_x
e2e_start_pulse -k
sleep 1
for bin in "$@"; do
  "$bin" "$tmp/n.mp3" >/dev/null 2>&1 & p=$!; E2E_PIDS+=("$p")
  sleep 5
  thread_snap $p >"$tmp/a"; sleep "$secs"; thread_snap $p >"$tmp/b"
  echo "== $bin ($(cut -d' ' -f1-3 /proc/loadavg))"
  thread_table "$tmp/a" "$tmp/b" "$secs"
  kill $p; wait $p 2>/dev/null || true
done
