#!/usr/bin/env bash
# Measures Varnola against other desktop players on this machine, side by side in one run:
# start to first mapped window, memory while playing, CPU while playing and while idle, and the
# time a 10,000-line playlist takes to settle. Writes bench/RESULTS.md (keeping the section that
# bench/transitions.sh writes).
# Usage: bench/players.sh [ROUNDS]   (default 5; needs root or sudo for apt-get)
# VARNOLA_BIN=path/to/varnola measures that binary instead of building a Release one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
rounds=${1:-5}
out="$here/out"
mkdir -p "$out"
export E2E_NAME=players
source "$here/lib.sh"
work=$E2E_TMP

need=()
for p in audacious qmmp mpv xvfb xdotool pulseaudio pulseaudio-utils lame sox libx11-dev qt6-base-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if ((${#need[@]})); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

echo "== building Varnola, the timer and the bare Qt window"
varnola=${VARNOLA_BIN:-$top/build-release/varnola}
if [[ -z "${VARNOLA_BIN:-}" ]]; then
  cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DVARNOLA_TESTS=OFF >/dev/null
  cmake --build "$top/build-release" -j"$(nproc)" >/dev/null
fi
build_maptime "$out"
build_bare_qt "$out"

echo "== media"
if [[ ! -s "$out/ten-minutes.mp3" ]]; then
  sox -n -r 44100 -c 2 -b 16 "$work/long.wav" synth 600 pinknoise vol 0.3 2>/dev/null
  lame --quiet -V 2 "$work/long.wav" "$out/ten-minutes.mp3"
fi
if [[ ! -s "$out/short.mp3" ]]; then
  sox -n -r 44100 -c 2 -b 16 "$work/short.wav" synth 30 sine 440 vol 0.3 2>/dev/null
  lame --quiet -b 128 "$work/short.wav" "$out/short.mp3"
fi
mkdir -p "$work/tracks"
for i in $(seq -w 1 10000); do ln -s "$out/short.mp3" "$work/tracks/track$i.mp3"; done
for i in $(seq -w 1 10000); do printf '%s\r\n' "$work/tracks/track$i.mp3"; done >"$work/list.m3u"

echo "== private X server and sound server"
# The X server is started again should one die; the runtime folder, and the sound server in it, stay.
ensure_x() { xdpyinfo >/dev/null 2>&1 || e2e_start_x 1280x1024x24; }
e2e_start_x 1280x1024x24
e2e_start_pulse
pactl set-default-sink null >/dev/null 2>&1 || true

players=(varnola audacious qmmp mpv)
cmd() { # player, then its arguments
  local name=$1; shift
  case $name in
    varnola) echo "$varnola" "$@" ;;
    audacious) echo audacious "$@" ;;
    qmmp) echo qmmp "$@" ;;
    mpv) echo mpv --no-terminal --force-window=yes --idle=yes "$@" ;;
    bare) echo "$out/bare_qt" ;;
    bare_text) echo "$out/bare_qt" --text ;;
  esac
}
# start NAME ARGS...: prints "<ms> <pid> <fork time, Unix ms>"
# Called in a subshell: the caller runs ensure_x first, so that a restarted X server is known here.
start() {
  local name=$1; shift
  e2e_home "$work/home-$name"
  # shellcheck disable=SC2046
  "$out/maptime" -t 60 $(cmd "$name" "$@")
}

results="$out/raw.tsv"
: >"$results"
record() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$results"; }

for round in $(seq "$rounds"); do
  echo "== round $round of $rounds"
  # The floor: start and memory of a window that does nothing, and of one that shows a line of text.
  for b in bare bare_text; do
    ensure_x; read -r ms pid _ < <(start "$b")
    record "$b" start_ms "$ms"; sleep 10; record "$b" rss_kb "$(rss_kb "$pid")"; stop_tree "$pid"
  done
  for p in "${players[@]}"; do
    # Playing the ten-minute track.
    ensure_x; read -r ms pid _ < <(start "$p" "$out/ten-minutes.mp3")
    record "$p" start_ms "$ms"
    sleep 10
    record "$p" rss_kb "$(rss_kb "$pid")"
    a=$(cpu_ticks "$pid"); sleep 20; b=$(cpu_ticks "$pid")
    record "$p" play_cpu_pct "$(awk -v a="$a" -v b="$b" -v hz="$hz" 'BEGIN { printf "%.3f", (b - a) * 100 / hz / 20 }')"
    stop_tree "$pid"
    # Idle: started with nothing to play.
    ensure_x; read -r ms pid _ < <(start "$p")
    sleep 5
    a=$(cpu_ticks "$pid"); sleep 20; b=$(cpu_ticks "$pid")
    record "$p" idle_cpu_pct "$(awk -v a="$a" -v b="$b" -v hz="$hz" 'BEGIN { printf "%.3f", (b - a) * 100 / hz / 20 }')"
    stop_tree "$pid"
    # The 10,000-line playlist: until the window is up and the CPU has settled, at most 10 % of
    # one core over half a second (the first track plays meanwhile, which costs a little). Each
    # sample keeps its own time, so the cost of sampling does not count as the player's.
    ensure_x; read -r ms pid forked < <(start "$p" "$work/list.m3u")
    stamps=(); ticks=(); settled=""
    while :; do
      ticks+=("$(cpu_ticks "$pid")"); stamps+=("${EPOCHREALTIME/./}")
      n=${#ticks[@]}
      # The latest sample at least half a second after an earlier one, and what was used between.
      for ((i = n - 2; i >= 0; i--)); do
        ((stamps[n - 1] - stamps[i] >= 500000)) && break
      done
      if ((i >= 0 && (ticks[n - 1] - ticks[i]) * 10 * 1000000 <= hz * (stamps[n - 1] - stamps[i]))); then
        settled=$(awk -v a="${stamps[i]}" -v f="$forked" 'BEGIN { printf "%d", a / 1000 - f }')
        break
      fi
      ((stamps[n - 1] / 1000 - ${forked%.*} > 30000)) && { settled=30000; break; }
      sleep 0.05
    done
    [[ "$ms" == timeout ]] && ms=30000
    record "$p" playlist_ms "$(( settled > ${ms%.*} ? settled : ${ms%.*} ))"
    stop_tree "$pid"
  done
done

# bench/transitions.sh keeps its own section at the end of the file.
transitions=$(sed -n '/^## Transitions/,$p' "$here/RESULTS.md" 2>/dev/null || true)
{
  python3 "$here/summarize.py" "$results" "$rounds"
  [[ -z "$transitions" ]] || printf '\n%s\n' "$transitions"
} >"$here/RESULTS.md.new"
mv "$here/RESULTS.md.new" "$here/RESULTS.md"
cat "$here/RESULTS.md"
