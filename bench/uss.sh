#!/usr/bin/env bash
# Private memory (USS: Private_Clean + Private_Dirty summed over /proc/PID/smaps) of the player
# while it plays a white-noise MP3 through a private PulseAudio null sink in a private X server,
# beside a bare Qt window of the same size showing one line of text (bench/bare_qt --text, built
# here), both running at once. Each is read after SECONDS. Pass one binary twice or more, alternating with another, to
# compare two builds side by side. With USS_MAPS=1, the mappings that hold most of it are listed.
# Usage: bench/uss.sh SECONDS BINARY...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
secs=$1; shift
tmp=$(mktemp -d /tmp/uss.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; XDG_RUNTIME_DIR="$tmp/run" pulseaudio --kill 2>/dev/null || true; for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done; rm -rf "$tmp"; }
trap cleanup EXIT
g++ -O2 -std=c++17 -fPIC -o "$tmp/bare_qt" "$here/bare_qt/main.cpp" $(pkg-config --cflags --libs Qt6Widgets)
sox -n -r 44100 -c 2 -b 16 "$tmp/n.wav" synth $((secs+30)) whitenoise vol 0.5 2>/dev/null
lame --quiet -b 192 "$tmp/n.wav" "$tmp/n.mp3"; rm "$tmp/n.wav"
# --- private X server and sound server (as bench/wakeups.sh)
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/displayfd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 num <"$tmp/displayfd"
export DISPLAY=":$num" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM SDL_AUDIODRIVER
pulseaudio -D --exit-idle-time=-1 -n --load="module-null-sink rate=44100" --load=module-native-protocol-unix 2>/dev/null
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
# --- end of the private servers
uss() { awk '/^Private_(Clean|Dirty):/ { s += $2 } END { printf "%.2f", s / 1024 }' "/proc/$1/smaps"; }
# Private kB per mapping name (anonymous ones by their first address), largest first.
maps() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 != "") ? $6 : "anon " $1 } /^Private_(Clean|Dirty):/ { s[name] += $2 }
       END { for (n in s) if (s[n] > 0) printf "%8d kB  %s\n", s[n], n }' "/proc/$1/smaps" | sort -rn | head -15
}
# Both run at once: a library that both map (Qt's) is shared, as it is on a desktop where other Qt
# programs run, and counts for neither; what only the player maps (its sound libraries) counts.
for bin in "$@"; do
  "$tmp/bare_qt" --text >/dev/null 2>&1 & bare=$!; pids+=($bare)
  "$bin" "$tmp/n.mp3" >/dev/null 2>&1 & player=$!; pids+=($player)
  sleep "$secs"
  b=$(uss $bare); v=$(uss $player)
  echo "$bin: playing USS $v MB, bare Qt window with a line of text $b MB, ratio $(awk -v v="$v" -v b="$b" 'BEGIN { printf "%.2f", v / b }')"
  if [[ "${USS_MAPS:-}" == 1 ]]; then echo "  player:"; maps $player; echo "  bare:"; maps $bare; fi
  kill $player $bare; wait $player $bare 2>/dev/null || true
done
