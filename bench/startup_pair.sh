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
export E2E_NAME=startup_pair
source "$here/lib.sh"
work=$E2E_TMP

varnola=${VARNOLA_BIN:-$top/build-release/varnola}
if [[ -z "${VARNOLA_BIN:-}" ]]; then
  cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DVARNOLA_TESTS=OFF >/dev/null
  cmake --build "$top/build-release" -j2 >/dev/null
fi
build_maptime "$out"

e2e_start_x 1280x1024x24
e2e_start_bus
export SDL_AUDIODRIVER=dummy

on_bus() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.mpris.MediaPlayer2.varnola 2>/dev/null | grep -q true
}

# One start: prints "<ms to the window> <ms to the name on the bus, or -> ".
measure() {
  e2e_home "$work/home"
  rm -rf "$XDG_RUNTIME_DIR"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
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

b=$(cut -d' ' -f1 "$work/base" | median)
t=$(cut -d' ' -f1 "$work/this" | median)
echo "start to window, median of $rounds: base $b ms, this $t ms, ratio $(awk -v a="$t" -v b="$b" 'BEGIN {printf "%.3f", a / b}')"
echo "start to window, min/max: base $(cut -d' ' -f1 "$work/base" | sort -n | sed -n '1p;$p' | paste -sd/) ms, this $(cut -d' ' -f1 "$work/this" | sort -n | sed -n '1p;$p' | paste -sd/) ms"
echo "start to the name on the bus, median: this $(cut -d' ' -f2 "$work/this" | grep -v -- - | median) ms (base: $(grep -c -- ' -$' "$work/base") of $rounds starts without it)"
