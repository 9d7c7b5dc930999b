#!/usr/bin/env bash
# A minute of random input: the sanitizer build of the player in a private X server, over a small
# library (tracks, a sub-folder, a file that is no MP3, a cut-off one, an empty one) and a playlist,
# gets random clicks, double clicks, drags, wheel turns, keys and popup-menu choices. The sequence
# comes from SEED alone (the same seed gives the same sequence); dialogs and message boxes the
# input opens are dismissed before the next action. At the end the player must be alive, its
# standard error free of sanitizer reports, and no ping to its window may have waited over 1 s.
# Should the player end anyway, it is started again and the restart counted.
# Usage: bench/soak.sh [SEED] [SECONDS]   (default: a random seed, 60 s)
# SOAK_BUILD names the sanitizer build folder (default build-asan, configured and built as needed).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
seed=${1:-$((RANDOM * 32768 + RANDOM))}
seconds=${2:-60}
build=${SOAK_BUILD:-build-asan}
export E2E_NAME=soak E2E_OUT=${E2E_OUT:-$top/bench/out}
echo "soak: seed $seed, $seconds s"

if [[ ! -x "$build/varnola" || -n "${SOAK_REBUILD:-}" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVARNOLA_SANITIZE=ON >/dev/null
  cmake --build "$build" -j"$(nproc)" --target varnola >/dev/null
fi
source tests/e2e/lib.sh
gcc -O2 -o "$E2E_TMP/xping" tests/e2e/xping.c -lX11
gcc -O2 -o "$E2E_TMP/xclose" tests/e2e/xclose.c -lX11
e2e_start_x
export VARNOLA=$top/$build/varnola SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

# The library and its playlist.
lib="$E2E_TMP/Music"
data=$top/tests/e2e/data
mkdir -p "$lib/More Songs"
cp "$data/tone440.mp3" "$lib/Morning.mp3"
cp "$data/tone880.mp3" "$lib/Evening.mp3"
cp "$data/tone440.mp3" "$lib/More Songs/Inside.mp3"
cp "$data/notaudio.mp3" "$lib/Not Audio.mp3"
head -c 2000 "$data/tone880.mp3" >"$lib/Cut Off.mp3"
: >"$lib/Empty.mp3"
printf '%s\r\n' "$lib/Morning.mp3" "$lib/Evening.mp3" "$lib/Missing.mp3" "$lib/More Songs/Inside.mp3" \
  >"$lib/list.m3u"

# The whole sequence, drawn from the seed before anything runs. Positions are in thousandths of
# the window's size at the moment the action runs.
RANDOM=$seed
actions=()
keys=(Return Delete Up Down Home End Escape F1 shift+F1 Tab space Page_Up Page_Down Left Right
      ctrl+a BackSpace Insert)
for _ in $(seq 2000); do
  x=$((RANDOM % 1000)) y=$((RANDOM % 1000))
  case $((RANDOM % 20)) in
    0 | 1 | 2 | 3 | 4) actions+=("click $x $y") ;;
    5 | 6 | 7) actions+=("double $x $y") ;;
    8 | 9) actions+=("drag $x $y $((RANDOM % 1000)) $((RANDOM % 1000))") ;;
    10) actions+=("wheel $x $y $((RANDOM % 2 ? 4 : 5))") ;;
    11 | 12 | 13 | 14) actions+=("key ${keys[RANDOM % ${#keys[@]}]}") ;;
    *) # a popup menu: down a few items, then choose or leave it
      steps=$((1 + RANDOM % 12))
      end=$((RANDOM % 5 ? 1 : 0))
      actions+=("menu $x $y $steps $end") ;;
  esac
  actions+=("pause $((20 + RANDOM % 180))")
done

player_pid=""
ping_pid=""
restarts=0
worst=0
start_player() {
  (cd "$lib" && exec "$VARNOLA" "$lib/list.m3u" >>"$E2E_TMP/player.log" 2>&1) &
  player_pid=$!
  E2E_PIDS+=("$player_pid")
  E2E_PLAYER=$player_pid
  e2e_wait 60 "the main window" sh -c "xdotool search --onlyvisible --pid $player_pid --name '^Varnola\$' | head -1 | grep -q ."
  main=$(xdotool search --onlyvisible --pid "$player_pid" --name '^Varnola$' | head -1)
  "$E2E_TMP/xping" "$main" $((seconds + 120)) 100 >"$E2E_TMP/ping.$player_pid" &
  ping_pid=$!
  E2E_PIDS+=("$ping_pid")
}
collect_ping() { # ends the pinger of the current player and keeps its longest wait
  [[ -n "$ping_pid" ]] || return 0
  kill "$ping_pid" 2>/dev/null || true
  wait "$ping_pid" 2>/dev/null || true
  local longest
  longest=$(awk '{ print int($6) }' "$E2E_TMP/ping.$player_pid" 2>/dev/null || echo 0)
  ((${longest:-0} > worst)) && worst=$longest
  ping_pid=""
}
# The player's windows other than the main one (message boxes, dialogs, menus left open) into
# OTHERS; every few looks, or when asked, the main window's place and size into MX MY MW MH (it
# changes only when the playlist panel slides).
looks=0
look() {
  OTHERS=$(xdotool search --onlyvisible --pid "$player_pid" 2>/dev/null | grep -vx "$main" || true)
  if [[ -n "${1:-}" || $((looks++ % 4)) == 0 || -z "${MW:-}" ]]; then
    local X="" Y="" WIDTH="" HEIGHT="" SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null)" || true
    MX=$X MY=$Y MW=$WIDTH MH=$HEIGHT
  fi
}
dismiss() {
  [[ -z "${SOAK_TRACE:-}" ]] || echo "$SECONDS dismiss $OTHERS" >&2
  local w
  for w in $OTHERS; do xdotool windowfocus --sync "$w" key Escape 2>/dev/null || true; done
  sleep 0.2
  look again
  for w in $OTHERS; do "$E2E_TMP/xclose" "$w" 2>/dev/null || true; done
  sleep 0.1
}
at() { # thousandths of the main window's size -> screen position
  echo $((MX + MW * $1 / 1000)) $((MY + MH * $2 / 1000))
}

start_player
deadline=$((SECONDS + seconds))
done_actions=0
for a in "${actions[@]}"; do
  ((SECONDS < deadline)) || break
  if ! kill -0 "$player_pid" 2>/dev/null; then
    status=0
    wait "$player_pid" || status=$?
    collect_ping
    e2e_log "the player ended (status $status) after $done_actions actions; starting it again"
    ((status == 0)) || break
    restarts=$((restarts + 1))
    start_player
  fi
  set -- $a
  case $1 in
    pause) sleep "0.$(printf '%03d' "$2")"; continue ;;
  esac
  look
  if [[ -n "$OTHERS" ]]; then
    dismiss
    look again
  fi
  [[ -n "${MW:-}" ]] || continue
  # One xdotool process an action: each start costs more than the action itself.
  case $1 in
    click) xdotool mousemove $(at "$2" "$3") click 1 ;;
    double) xdotool mousemove $(at "$2" "$3") click --repeat 2 --delay 60 1 ;;
    drag)
      xdotool mousemove $(at "$2" "$3") mousedown 1 sleep 0.05 \
        mousemove $(at $((($2 + $4) / 2)) $((($3 + $5) / 2))) sleep 0.05 \
        mousemove $(at "$4" "$5") sleep 0.05 mouseup 1 ;;
    wheel) xdotool mousemove $(at "$2" "$3") click "$4" ;;
    key) xdotool windowfocus "$main" key "$2" ;;
    menu)
      local_keys=$(printf 'Down %.0s' $(seq "$4"))
      xdotool mousemove $(at "$2" "$3") click 3 sleep 0.25 key $local_keys $((($5)) && echo Return || echo Escape) ;;
  esac >/dev/null 2>&1 || true
  done_actions=$((done_actions + 1))
  [[ -z "${SOAK_TRACE:-}" ]] || echo "$SECONDS $a" >&2
done

alive=yes
kill -0 "$player_pid" 2>/dev/null || alive=no
collect_ping
reports=$(grep -cE 'ERROR: (Address|Leak|Thread)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' \
  "$E2E_TMP/player.log" || true)
result=clean
[[ $alive == yes ]] || result=FAILED
((reports == 0)) || result=FAILED
((worst <= 1000)) || result=FAILED
echo "soak: seed $seed: $done_actions actions in $seconds s, player alive: $alive, restarts: $restarts," \
  "sanitizer reports: $reports, longest ping wait: $worst ms: $result"
if [[ $result != clean ]]; then
  cp "$E2E_TMP/player.log" "$E2E_OUT/soak-$seed.log"
  e2e_log "player's log: $E2E_OUT/soak-$seed.log"
  grep -B2 -A30 -E 'ERROR: |runtime error:' "$E2E_TMP/player.log" | head -80 >&2 || true
  exit 1
fi
