#!/usr/bin/env bash
# CPU of the whole program while it plays a track in real time and while it is paused: varnola
# runs in a private X server with SDL's dummy audio driver (consumes sound at real time); the
# pause is the engine panel's own button, clicked with xdotool. CPU is utime+stime from
# /proc/<pid>/stat. Usage: bench/engine_program_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
secs=${2:-60}
export E2E_NAME=engine_program_cpu
source bench/lib.sh
tmp=$E2E_TMP

sox -n -r 44100 -c 2 -b 16 "$tmp/track.wav" synth $((secs + 20)) sine 300-600 gain -10
lame --quiet -b 192 "$tmp/track.wav" "$tmp/track.mp3"
rm "$tmp/track.wav"

e2e_start_x
export SDL_AUDIODRIVER=dummy

"$build/varnola" "$tmp/track.mp3" >/dev/null 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [[ -n "$win" ]] && break
  sleep 0.1
done
[[ -n "$win" ]] || { echo "no window" >&2; exit 1; }

cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Per thread, in milliseconds, from the nanosecond counters of schedstat.
threads() { for t in /proc/"$pid"/task/*; do echo "$(basename "$t") $(tr ' ' _ <"$t/comm") $(cut -d' ' -f1 "$t/schedstat")"; done; }
measure() { # SECONDS NAME -> CPU seconds used meanwhile; the thread breakdown goes to NAME.threads
  local a b
  threads >"$tmp/$2.before"
  a=$(cpu)
  sleep "$1"
  b=$(cpu)
  threads >"$tmp/$2.after"
  join "$tmp/$2.before" "$tmp/$2.after" |
    awk '{ printf "    %-16s %8.1f ms\n", $2, ($5 - $3) / 1e6 }' >"$tmp/$2.threads"
  awk -v a="$a" -v b="$b" -v t="$hz" 'BEGIN { printf "%.2f", (b - a) / t }'
}

sleep 3 # past start-up
playing=$(measure "$secs" playing)
# The pause button: the second button of the panel in the window's top left corner.
xdotool mousemove --window "$win" 40 25 click 1
sleep 2
paused=$(measure "$secs" paused)
share() { awk -v c="$1" -v s="$secs" 'BEGIN { printf "%.3f", 100 * c / s }'; }
printf 'playing %ss: %s s CPU (%s %% of one core)\n' "$secs" "$playing" "$(share "$playing")"
cat "$tmp/playing.threads"
printf 'paused  %ss: %s s CPU (%s %% of one core)\n' "$secs" "$paused" "$(share "$paused")"
cat "$tmp/paused.threads"
