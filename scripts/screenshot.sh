#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window with a playlist open, in a private X server.
# Usage: ./scripts/screenshot.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export E2E_NAME=screenshot E2E_OUT=$PWD/docs
source tests/e2e/lib.sh
e2e_start_x
export SDL_AUDIODRIVER=dummy VARNOLA=$PWD/$build/varnola
music="$E2E_TMP/Music"
mkdir -p "$music"
for name in "Morning Light" "Harbour Walk" "Night Train" "Slow River" "Blue Hour"; do
  cp tests/e2e/data/tone440.mp3 "$music/$name.mp3"
done
for f in "$music"/*.mp3; do printf '%s\r\n' "$f"; done >"$music/evening.m3u"
cd "$music"
e2e_start_player "$music/evening.m3u"
e2e_wait 20 "the main window" e2e_has_window Varnola
sleep 2
import -window "$(e2e_window Varnola)" "$E2E_OUT/screenshot.png"
e2e_log "wrote $E2E_OUT/screenshot.png"
