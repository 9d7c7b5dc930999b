#!/usr/bin/env bash
# Start to first mapped window of two Varnola binaries, side by side in one run and in turns, on a
# private X server with a private session bus (so that a build that goes on the bus does so while
# it is timed). Also prints how long after the start the player's name appeared on the bus.
# Usage: bench/startup_pair.sh BASE_BINARY [ROUNDS]   (default 20)
# VARNOLA_BIN=path/to/varnola measures that binary against BASE instead of a Release build here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
base=${1:?usage: startup_pair.sh BASE_BINARY [ROUNDS]}
rounds=${2:-20}
out="$here/out"
mkdir -p "$out"
work=$(mktemp -d /tmp/varnola-startup.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

varnola=${VARNOLA_BIN:-$top/build-release/varnola}
if [[ -z "${VARNOLA_BIN:-}" ]]; then
  cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DVARNOLA_TESTS=OFF >/dev/null
  cmake --build "$top/build-release" -j2 >/dev/null
fi
gcc -O2 -o "$out/maptime" "$here/maptime.c" -lX11

fifo="$work/fifo"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 num <"$fifo"
export DISPLAY=":$num"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
rm -f "$fifo"; mkfifo "$fifo"
dbus-daemon --session --nofork --print-address=3 3>"$fifo" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 DBUS_SESSION_BUS_ADDRESS <"$fifo"
export DBUS_SESSION_BUS_ADDRESS SDL_AUDIODRIVER=dummy

now_ms() { date +%s%3N; }
on_bus() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.mpris.MediaPlayer2.varnola 2>/dev/null | grep -q true
}
tree() { local p=$1; echo "$p"; for c in $(pgrep -P "$p" 2>/dev/null); do tree "$c"; done; }

# One start: prints "<ms to the window> <ms to the name on the bus, or -> ".
measure() {
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  rm -rf "$HOME" "$XDG_RUNTIME_DIR"; mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  local ms pid fork bus=-
  read -r ms pid fork < <("$out/maptime" -t 30 "$1")
  for _ in $(seq 60); do
    if on_bus; then bus=$(awk -v n="$(now_ms)" -v f="$fork" 'BEGIN {printf "%d", n - f}'); break; fi
    sleep 0.02
  done
  local t; t=$(tree "$pid")
  kill $t 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 $t 2>/dev/null || true
  while on_bus; do sleep 0.05; done
  echo "$ms $bus"
}

: >"$work/base" ; : >"$work/this"
for round in $(seq "$rounds"); do
  # In turns, each first every other round.
  if ((round % 2)); then order=(base this); else order=(this base); fi
  for which in "${order[@]}"; do
    if [[ $which == base ]]; then measure "$base" >>"$work/base"; else measure "$varnola" >>"$work/this"; fi
  done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
b=$(cut -d' ' -f1 "$work/base" | median)
t=$(cut -d' ' -f1 "$work/this" | median)
echo "start to window, median of $rounds: base $b ms, this $t ms, ratio $(awk -v a="$t" -v b="$b" 'BEGIN {printf "%.3f", a / b}')"
echo "start to window, min/max: base $(cut -d' ' -f1 "$work/base" | sort -n | sed -n '1p;$p' | paste -sd/) ms, this $(cut -d' ' -f1 "$work/this" | sort -n | sed -n '1p;$p' | paste -sd/) ms"
echo "start to the name on the bus, median: this $(cut -d' ' -f2 "$work/this" | grep -v -- - | median) ms (base: $(grep -c -- ' -$' "$work/base") of $rounds starts without it)"
