#!/usr/bin/env bash
# Private memory (USS: Private_Clean + Private_Dirty summed over /proc/PID/smaps) of the player
# while it plays a white-noise MP3 through a private PulseAudio null sink in a private X server,
# beside a bare Qt window of the same size showing one line of text (bench/bare_qt --text, built
# here), both running at once. Each is read after SECONDS. Pass one binary twice or more,
# alternating with another, to compare two builds side by side. With USS_MAPS=1, the mappings that
# hold most of it are listed.
# Usage: bench/uss.sh SECONDS BINARY...
set -euo pipefail
secs=$1; shift
export E2E_NAME=uss
source "$(dirname "$0")/lib.sh"
tmp=$E2E_TMP
build_bare_qt "$tmp"
sox -n -r 44100 -c 2 -b 16 "$tmp/n.wav" synth $((secs+30)) whitenoise vol 0.5 2>/dev/null
lame --quiet -b 192 "$tmp/n.wav" "$tmp/n.mp3"; rm "$tmp/n.wav"
e2e_start_x
e2e_start_pulse
mb() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }
# Private kB per mapping name (anonymous ones by their first address), largest first.
maps() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 != "") ? $6 : "anon " $1 } /^Private_(Clean|Dirty):/ { s[name] += $2 }
       END { for (n in s) if (s[n] > 0) printf "%8d kB  %s\n", s[n], n }' "/proc/$1/smaps" | sort -rn | head -15
}
# Both run at once: a library that both map (Qt's) is shared, as it is on a desktop where other Qt
# programs run, and counts for neither; what only the player maps (its sound libraries) counts.
for bin in "$@"; do
  "$tmp/bare_qt" --text >/dev/null 2>&1 & bare=$!; E2E_PIDS+=("$bare")
  "$bin" "$tmp/n.mp3" >/dev/null 2>&1 & player=$!; E2E_PIDS+=("$player")
  sleep "$secs"
  b=$(uss_kb $bare); v=$(uss_kb $player)
  echo "$bin: playing USS $(mb "$v") MB, bare Qt window with a line of text $(mb "$b") MB, ratio $(awk -v v="$v" -v b="$b" 'BEGIN { printf "%.2f", v / b }')"
  if [[ "${USS_MAPS:-}" == 1 ]]; then echo "  player:"; maps $player; echo "  bare:"; maps $bare; fi
  kill $player $bare; wait $player $bare 2>/dev/null || true
done
