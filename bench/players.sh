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
work=$(mktemp -d /tmp/varnola-bench.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  XDG_RUNTIME_DIR="$work/runtime" pulseaudio --kill 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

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
gcc -O2 -o "$out/maptime" "$here/maptime.c" -lX11
g++ -O2 -std=c++17 -fPIC -o "$out/bare_qt" "$here/bare_qt/main.cpp" $(pkg-config --cflags --libs Qt6Widgets)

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
start_x() { # a private X server on a free display; started again should one die
  local fifo="$work/displayfd"
  rm -f "$fifo"; mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  local num
  read -r -t 20 num <"$fifo"
  export DISPLAY=":$num"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
ensure_x() { xdpyinfo >/dev/null 2>&1 || start_x; }
start_x
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -D --exit-idle-time=-1 -n --load=module-null-sink --load=module-native-protocol-unix 2>/dev/null
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink null >/dev/null 2>&1 || true

hz=$(getconf CLK_TCK)
tree() { # a pid and all its descendants
  local p=$1
  echo "$p"
  for c in $(pgrep -P "$p" 2>/dev/null); do tree "$c"; done
}
cpu_ticks() { # utime+stime of a process tree
  local sum=0
  for p in $(tree "$1"); do
    [[ -r /proc/$p/stat ]] || continue
    local s
    s=$(sed 's/^.*) //' "/proc/$p/stat")
    set -- $s
    sum=$((sum + ${12} + ${13}))
  done
  echo $sum
}
rss_kb() {
  local sum=0
  for p in $(tree "$1"); do
    local v
    v=$(awk '/^VmRSS:/ {print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
    sum=$((sum + ${v:-0}))
  done
  echo $sum
}
stop_tree() {
  local t
  t=$(tree "$1")
  kill $t 2>/dev/null || true
  sleep 0.5
  kill -9 $t 2>/dev/null || true
}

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
fresh_home() {
  export HOME="$work/home-$1"
  rm -rf "$HOME"; mkdir -p "$HOME"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
}
# start NAME ARGS...: prints "<ms> <pid> <fork time, Unix ms>"
# Called in a subshell: the caller runs ensure_x first, so that a restarted X server is known here.
start() {
  local name=$1; shift
  fresh_home "$name"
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
