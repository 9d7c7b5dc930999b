#!/usr/bin/env bash
# The player as a listener hears it: the built player plays into a private PulseAudio null sink
# (kept awake by a silent low-latency stream, as an active desktop sink is) in a private X
# server, driven with xdotool, and the sink's monitor is recorded with parec. From the recording
# alone (tests/e2e/pcm_timeline.py):
#   gap     silence between two playlist tracks, ms (300 of them are the advance timer)
#   resume  where Play after Pause goes on against where the sound stopped, ms (white noise; both
#           edges found in an independent decode by cross-correlation; < 0 repeats, > 0 skips)
#   opening level of the first 150 ms of the first track over its middle's
#   volume  delay from a click on the volume bar's arrow to the level change, ms: from the moment
#           the X server had the press (bench/xclick.c) to the arrival of the recording's bytes,
#           so it includes parec's fragment of up to 10 ms, which is not measured nor subtracted
#   seek    where the sound starts after a seek to 5 s (made while paused, through the engine
#           itself: bench/seek_probe.cpp), against 5 s, ms
#   cpu     the player's CPU while playing, % of one core over 20 s, and per thread
#   return  the sound server restarted under the track (stopped, and a new one 1 s later): from the
#           moment the new server takes the player's connections to the arrival of its sound, ms
#   restart where the sound went on on the new server against where it stopped on the old, ms
# Each for the PulseAudio output and for SDL's (SDL_AUDIODRIVER=pulseaudio, the same server);
# return and restart for the PulseAudio output only (SDL's device ends with its server).
# Prints a table and puts it at the end of bench/RESULTS.md.
# Usage: bench/transitions.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-3}
timeline() { /usr/bin/python3 tests/e2e/pcm_timeline.py "$@"; }
export E2E_NAME=transitions
source bench/lib.sh
tmp=$E2E_TMP
cmake --build "$build" --target varnola seek_probe >/dev/null
gcc -O2 -o "$tmp/xclick" bench/xclick.c -lX11 -lXtst

echo "== media" >&2
tone() { # NAME HZ SECONDS
  sox -n -r 44100 -c 2 -b 16 "$tmp/$1.wav" synth "$3" sine "$2" vol 0.5 2>/dev/null
  lame --quiet -b 192 "$tmp/$1.wav" "$tmp/$1.mp3"
  rm "$tmp/$1.wav"
}
tone a 440 3
tone b 880 3
tone k 1000 20
sox -n -r 44100 -c 2 -b 16 "$tmp/noise.wav" synth 40 whitenoise vol 0.5 2>/dev/null
lame --quiet -b 192 "$tmp/noise.wav" "$tmp/noise.mp3"
rm "$tmp/noise.wav"
mpg123 -q -s "$tmp/noise.mp3" >"$tmp/noise.ref"
printf '%s\r\n%s\r\n' "$tmp/a.mp3" "$tmp/b.mp3" >"$tmp/two.m3u"

echo "== private X server and sound server" >&2
e2e_start_x
# The bench's own clients use a socket of their own; the player's opens with e2e_open_pulse, so
# that after a restart the recorder is connected before the player can find the server.
start_server() { e2e_start_pulse -k -s "$tmp/bench.sock"; }
start_server
e2e_open_pulse >/dev/null
sleep 1

wait_for() { # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || { echo "timed out: $*" >&2; return 1; }
    sleep 0.1
  done
}
player=""
win=""
start_player() {
  "$build/varnola" "$@" >"$tmp/player.log" 2>&1 &
  player=$!
  E2E_PIDS+=("$player")
  win=""
  for _ in $(seq 200); do
    win=$(xdotool search --onlyvisible --pid "$player" --name '^Varnola$' 2>/dev/null | head -1) && [[ -n "$win" ]] && break
    sleep 0.05
  done
  [[ -n "$win" ]]
}
stop_player() {
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
}
recorder=""
stamper=""
record() { # NAME: raw monitor to $tmp/NAME.pcm, arrival times to $tmp/NAME.times
  rm -f "$tmp/fifo"
  mkfifo "$tmp/fifo"
  timeline stamp "$tmp/$1.pcm" "$tmp/$1.times" <"$tmp/fifo" &
  stamper=$!
  PULSE_SERVER=$E2E_PULSE_OWN parec -d null.monitor --format=s16le --channels=2 --rate=44100 --latency-msec=10 >"$tmp/fifo" &
  recorder=$!
  E2E_PIDS+=("$recorder" "$stamper")
  # Sound that starts before the recorder is connected can be missed.
  wait_for 10 test -s "$tmp/$1.times"
}
stop_record() { # the stamper ends with parec's output
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  wait "$stamper" 2>/dev/null || true
}
# The transport panel's buttons in the window's top left corner; the volume bar's right arrow.
spot() { case $1 in play) echo 14 27 ;; pause) echo 40 27 ;; volume_up) echo 167 79 ;; esac; }
click() {
  local x y
  read -r x y <<<"$(spot "$1")"
  xdotool mousemove --window "$win" "$x" "$y" click 1
}

results="$tmp/results.tsv"
: >"$results"
note() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$results"; }

for round in $(seq "$rounds"); do
  for output in pulseaudio sdl; do
    echo "== round $round of $rounds, $output" >&2
    if [[ $output == sdl ]]; then export SDL_AUDIODRIVER=pulseaudio; else unset SDL_AUDIODRIVER; fi

    record gap
    start_player "$tmp/two.m3u"
    wait_for 30 timeline heard "$tmp/gap.pcm" 4.5 2
    note "$output" gap "$(timeline gap "$tmp/gap.pcm")"
    note "$output" opening "$(timeline level "$tmp/gap.pcm")"
    stop_player
    stop_record

    record pause
    start_player "$tmp/noise.mp3"
    wait_for 20 timeline heard "$tmp/pause.pcm" 1.5
    click pause
    sleep 0.8
    click play
    wait_for 20 timeline heard "$tmp/pause.pcm" 2.5 2
    jump=$(timeline resume "$tmp/pause.pcm" "$tmp/noise.ref")
    note "$output" resume "${jump%% *}"
    stop_player
    stop_record

    record volume
    start_player "$tmp/k.mp3"
    wait_for 20 timeline heard "$tmp/volume.pcm" 1.5
    # shellcheck disable=SC2046
    at=$("$tmp/xclick" "$win" $(spot volume_up))
    sleep 1
    note "$output" volume "$(timeline step "$tmp/volume.pcm" "$tmp/volume.times" "$at")"
    stop_player
    stop_record

    record seek
    "$build/bench/seek_probe" "$tmp/noise.mp3" 5 >/dev/null 2>&1
    note "$output" seek "$(timeline seek "$tmp/seek.pcm" "$tmp/noise.ref" 5)"
    stop_record

    if [[ $output == pulseaudio ]]; then
      record lost
      start_player "$tmp/noise.mp3"
      wait_for 20 timeline heard "$tmp/lost.pcm" 2
      e2e_stop_pulse
      wait_for 10 sh -c '! pulseaudio --check'
      stop_record
      sleep 1
      start_server
      record back
      back=$(e2e_open_pulse)
      if wait_for 20 timeline heard "$tmp/back.pcm" 1; then
        note "$output" return "$(awk -v a="$back" -v b="$(timeline first "$tmp/back.pcm" "$tmp/back.times")" \
          'BEGIN { printf "%.1f", 1000 * (b - a) }')"
        jump=$(timeline across "$tmp/lost.pcm" "$tmp/back.pcm" "$tmp/noise.ref")
        note "$output" restart "${jump%% *}"
      else
        note "$output" return "none"
        note "$output" restart "none"
      fi
      stop_player
      stop_record
    fi

    start_player "$tmp/noise.mp3"
    sleep 5
    thread_snap "$player" >"$tmp/before"
    sleep 20
    thread_snap "$player" >"$tmp/after"
    join "$tmp/before" "$tmp/after" | awk -v hz="$hz" -v o="$output" \
      '{ t[$2] += ($7 - $4) * 1000 / hz; all += ($7 - $4) } END {
         printf "%s\tcpu\t%.3f\n", o, all * 100 / hz / 20
         for (n in t) if (t[n] > 0) printf "%s\tthread %s, ms\t%.0f\n", o, n, t[n] }' >>"$results"
    stop_player
  done
done

table=$(/usr/bin/python3 - "$results" "$rounds" "$(date +%F)" "$(nproc)" <<'EOF'
import collections, statistics, sys
rows = collections.OrderedDict()
failed = collections.Counter()
for line in open(sys.argv[1]):
    output, figure, value = line.rstrip("\n").split("\t")
    values = rows.setdefault(figure, {}).setdefault(output, [])
    try:
        values.append(float(value))
    except ValueError:  # the recording did not show what was measured (the reason is on stderr)
        failed[(figure, output)] += 1
def cell(values, misses):
    note = f", {misses} not measured" if misses else ""
    if not values:
        return "–" + note
    m = statistics.median(values)
    return (f"{m:.3g} ({min(values):.3g} … {max(values):.3g})" if len(values) > 1 else f"{m:.3g}") + note
names = {"gap": "silence between two playlist tracks, ms (goal ≤ 360)",
         "resume": "Play after Pause against where the sound stopped, ms (goal ±10)",
         "opening": "first 150 ms over the middle's level (goal 0.9–1.1)",
         "volume": "volume step to the level change, ms (goal ≤ 50)",
         "seek": "seek to 5 s, where the sound starts against 5 s, ms (goal ±10)",
         "cpu": "CPU while playing, % of one core (20 s)",
         "return": "sound server restarted: its return to the sound, ms (goal ≤ 2000)",
         "restart": "sound server restarted: where the sound went on against where it stopped, ms (goal ±300)"}
print("## Transitions as the listener hears them\n")
print(f"Made by `bench/transitions.sh build {sys.argv[2]}` on {sys.argv[3]}, {sys.argv[4]} cores; medians of "
      f"{sys.argv[2]} rounds (least … most), from recordings of a private PulseAudio null sink kept awake "
      "by a silent 20 ms stream.\n")
print("| figure | PulseAudio output | SDL output (its PulseAudio driver) |")
print("|---|---|---|")
for figure, by in rows.items():
    print(f"| {names.get(figure, figure)} | {cell(by.get('pulseaudio', []), failed[(figure, 'pulseaudio')])} "
          f"| {cell(by.get('sdl', []), failed[(figure, 'sdl')])} |")
EOF
)
echo "$table"
# Replaces this script's section of bench/RESULTS.md.
{
  sed '/^## Transitions/,$d' bench/RESULTS.md
  echo "$table"
} >bench/RESULTS.md.new
mv bench/RESULTS.md.new bench/RESULTS.md
