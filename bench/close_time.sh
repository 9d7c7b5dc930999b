#!/usr/bin/env bash
# From the close request to the end of the process: the player plays a track in a private X
# server; the main window is asked to close as a window manager's close button does
# (tests/e2e/xclose.c), and the time until the process has exited is taken, ms. Rounds for SDL's
# dummy driver, then for the PulseAudio output (a private server with a null sink).
# Usage: bench/close_time.sh [BUILD_DIR] [ROUNDS]   (VARNOLA=BINARY: time another build of the player)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rounds=${2:-10}
export E2E_NAME=close_time
source bench/lib.sh
cmake --build "$build" --target varnola xclose >/dev/null
varnola=${VARNOLA:-$build/varnola}
xclose=$build/tests/e2e/xclose
[[ -x "$xclose" ]] || { echo "no $xclose (configure with VARNOLA_TESTS=ON)" >&2; exit 1; }

e2e_start_x
sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/tone.wav" synth 30 sine 440 vol 0.5 2>/dev/null
lame --quiet -b 192 "$E2E_TMP/tone.wav" "$E2E_TMP/tone.mp3"

# One round: start, let the track play for 1.5 s, close, time the exit.
round() {
  "$varnola" "$E2E_TMP/tone.mp3" >"$E2E_TMP/player.log" 2>&1 &
  local pid=$!
  E2E_PIDS+=($pid)
  e2e_wait 20 "the main window" e2e_has_window Varnola
  sleep 1.5
  local window t0 t1
  window=$(e2e_window Varnola)
  t0=$(now_ms)
  "$xclose" "$window"
  wait "$pid" || { echo "exit status $?" >&2; cat "$E2E_TMP/player.log" >&2; return 1; }
  t1=$(now_ms)
  echo $((t1 - t0))
}

series() { # NAME
  local times=() t
  for _ in $(seq "$rounds"); do
    t=$(round)
    times+=("$t")
  done
  printf '%-12s %s ms  (median %s, max %s)\n' "$1" "${times[*]}" \
    "$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')" \
    "$(printf '%s\n' "${times[@]}" | sort -n | tail -1)"
}

( export SDL_AUDIODRIVER=dummy; series "SDL dummy" )

e2e_start_pulse
series "PulseAudio"
