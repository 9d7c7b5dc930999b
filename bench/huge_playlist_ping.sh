#!/usr/bin/env bash
# How long the window leaves a window manager's ping unanswered while it opens a playlist whose one
# line is huge: 10 MB of text, or 1 MiB of NUL bytes, between two real tracks. The playlist is
# opened through the popup menu and the open dialog while tests/e2e/xping pings the main window
# every 20 ms; the longest reply is printed (a ping still out at the end counts with its age).
# no_line, a playlist of the two tracks alone, is the floor: the dialog closing and the load.
# Usage: bench/huge_playlist_ping.sh [VARNOLA_BINARY] [SECONDS]   (default build/varnola, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
binary=$(realpath "${1:-build/varnola}")
seconds=${2:-20}
export E2E_NAME=ping E2E_OUT=${E2E_OUT:-$top/bench/out}
source tests/e2e/lib.sh
gcc -O2 -o "$E2E_TMP/xping" tests/e2e/xping.c -lX11
e2e_start_x
export SDL_AUDIODRIVER=dummy VARNOLA=$binary
data=$top/tests/e2e/data

no_line() { :; }
huge_line() { printf '/'; head -c 10000000 /dev/zero | tr '\0' x; }
nul_line() { head -c 1048576 /dev/zero; }

for kind in no_line huge_line nul_line; do
  list="$E2E_TMP/$kind.m3u"
  { printf '%s\r\n' "$data/tone440.mp3"; "$kind"; printf '\r\n%s\r\n' "$data/tone880.mp3"; } >"$list"
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  win=$(e2e_window Varnola)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --sync $((X + WIDTH * 3 / 4)) $((Y + 10)) click 3
  e2e_wait 10 "the popup menu" sh -c "xdotool search --onlyvisible --class varnola | wc -l | grep -qv '^1$'"
  # From the bottom: About, Help, Save Playlist, Open Playlist.
  xdotool key Up Up Up Up Return
  e2e_wait 20 "the open dialog" sh -c "xdotool search --onlyvisible --name . | xargs -r -n1 xdotool getwindowname | grep -qv '^Varnola$'"
  sleep 0.5
  xdotool type --delay 10 "$list"
  "$E2E_TMP/xping" "$win" "$seconds" >"$E2E_TMP/ping.txt" &
  ping_pid=$!
  sleep 0.5
  xdotool key Return
  wait "$ping_pid" || true
  echo "$kind ($(stat -c %s "$list") bytes): $(cat "$E2E_TMP/ping.txt")"
  kill "$E2E_PLAYER" 2>/dev/null || true
  wait "$E2E_PLAYER" 2>/dev/null || true
done
