#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window with a playlist open and a track playing, in a private
# X server, over a music library laid out as a user's (~/Music/Artist/Album/...).
# Usage: ./scripts/screenshot.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export E2E_NAME=screenshot E2E_OUT=$PWD/docs
source tests/e2e/lib.sh
e2e_start_x
export SDL_AUDIODRIVER=dummy VARNOLA=$PWD/$build/varnola

# One quiet track of 3:30, so that the time shown moves while the picture is taken.
sox -n -r 44100 -c 1 -b 16 "$E2E_TMP/track.wav" synth 210 sine 220 vol 0.05 2>/dev/null
lame --quiet -b 32 -m m "$E2E_TMP/track.wav" "$E2E_TMP/track.mp3"
library="$E2E_TMP/library"
album="Music/Harbour Lights/Evening Tides"
mkdir -p "$library/$album" "$library/Music/Night Trains/Northbound" "$library/Music/Slow River/Live"
n=1
for title in "Morning Light" "Harbour Walk" "Night Train" "Slow River" "Blue Hour"; do
  cp "$E2E_TMP/track.mp3" "$library/$album/0$n $title.mp3"
  n=$((n + 1))
done

# The library in a home folder as a user has it: where a private mount namespace is allowed, a
# made-up user's /home/sam; else the private home of the X session.
cat >"$E2E_TMP/play.sh" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
if [[ "${1:-}" == --mount-home ]]; then
  shift
  mount -t tmpfs -o mode=0755 tmpfs /home
  export HOME=/home/sam
  mkdir -p "$HOME"
fi
cp -r "$LIBRARY/." "$HOME/"
cd "$HOME/$ALBUM"
for f in "$PWD"/*.mp3; do printf '%s\r\n' "$f"; done >"$HOME/Music/evening.m3u"
exec "$VARNOLA" "$HOME/Music/evening.m3u"
EOF
chmod +x "$E2E_TMP/play.sh"
export LIBRARY=$library ALBUM=$album
launch=("$E2E_TMP/play.sh")
if unshare -m true 2>/dev/null; then
  launch=(unshare -m "$E2E_TMP/play.sh" --mount-home)
else
  e2e_log "no private mount namespace here: the library lies in the session's home, $HOME"
fi
# unshare and the script exec the player: its process id is this one.
"${launch[@]}" >"$E2E_TMP/player.log" 2>&1 &
E2E_PLAYER=$!
E2E_PIDS+=($E2E_PLAYER)
e2e_wait 20 "the main window" e2e_has_window Varnola
# A few seconds into the first track.
sleep 7
import -window "$(e2e_window Varnola)" "$E2E_OUT/screenshot.png"
e2e_log "wrote $E2E_OUT/screenshot.png"
