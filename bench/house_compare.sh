#!/usr/bin/env bash
# Two builds of the player side by side in one run, in turns (each first every other round): start
# to the first mapped window; private memory (USS) after 10 s of playing; then CPU and wake-ups a
# second of all threads while playing over SECONDS. A white-noise MP3 plays into a private
# PulseAudio null sink kept awake by a silent 20 ms stream, in a private X server, beside another
# Qt window (so that USS counts no page of a library another program maps too). The floor is
# a bare Qt window of the same size showing one line of text (bench/bare_qt), started and read
# the same way each round. Prints a markdown table of the medians and the ratios NEW/OLD and
# NEW/bare window.
# Usage: bench/house_compare.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS] [SECONDS]   (default 5, 20)
set -euo pipefail
old=$(realpath "${1:?usage: house_compare.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS] [SECONDS]}/varnola")
new=$(realpath "${2:?usage: house_compare.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS] [SECONDS]}/varnola")
rounds=${3:-5}
secs=${4:-20}
export E2E_NAME=house_compare
source "$(dirname "$0")/lib.sh"
tmp=$E2E_TMP
for b in "$old" "$new"; do [[ -x "$b" ]] || { echo "no player at $b" >&2; exit 1; }; done

build_maptime "$tmp"
build_bare_qt "$tmp"
sox -n -r 44100 -c 2 -b 16 "$tmp/n.wav" synth $((secs + 40)) whitenoise vol 0.5 2>/dev/null
lame --quiet -b 192 "$tmp/n.wav" "$tmp/n.mp3"
rm "$tmp/n.wav"

e2e_start_x
e2e_start_pulse -k
# Another Qt window runs throughout, as on any desktop: the pages of Qt and of the libraries it
# loads are then shared, and the private memory of each program measured is its own. Alone, a Qt
# program's library pages count as private, and its USS grows by some 20 MB.
e2e_home "$tmp/holder"
"$tmp/bare_qt" --text >/dev/null 2>&1 &
E2E_PIDS+=($!)
sleep 1

# One start of a program: "start_ms uss_kb [wakes_per_s cpu_pct]", the last two for a player.
measure() { # player|bare BINARY [ARG...]
  local kind=$1 ms pid uss
  shift
  e2e_home "$tmp/home"
  read -r ms pid _ < <("$tmp/maptime" -t 30 "$@")
  [[ "$ms" != timeout ]] || { echo "no window from $*" >&2; stop_tree "$pid"; return 1; }
  E2E_PIDS+=("$pid")
  sleep 10
  uss=$(uss_kb "$pid")
  if [[ $kind == player ]]; then
    thread_snap "$pid" >"$tmp/a"
    sleep "$secs"
    thread_snap "$pid" >"$tmp/b"
    echo "$ms $uss $(thread_totals "$tmp/a" "$tmp/b" "$secs")"
  else
    echo "$ms $uss"
  fi
  stop_tree "$pid"
}

: >"$tmp/old"
: >"$tmp/new"
: >"$tmp/bare"
for round in $(seq "$rounds"); do
  echo "== round $round of $rounds" >&2
  if ((round % 2)); then order=(old new); else order=(new old); fi
  for which in "${order[@]}"; do
    if [[ $which == old ]]; then bin=$old; else bin=$new; fi
    measure player "$bin" "$tmp/n.mp3" >>"$tmp/$which"
  done
  measure bare "$tmp/bare_qt" --text >>"$tmp/bare"
done

column_median() { cut -d' ' -f"$2" "$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "–" }'; }
row() { # NAME FIELD [bare]
  local o n b="–" nb="–"
  o=$(column_median "$tmp/old" "$2")
  n=$(column_median "$tmp/new" "$2")
  if [[ -n "${3:-}" ]]; then
    b=$(column_median "$tmp/bare" "$2")
    nb=$(ratio "$n" "$b")
  fi
  echo "| $1 | $o | $n | $(ratio "$n" "$o") | $b | $nb |"
}
echo
echo "Made by \`bench/house_compare.sh $1 $2 $rounds $secs\` on $(date +%F), $(nproc) cores; medians of $rounds rounds."
echo
echo "| figure | OLD | NEW | NEW/OLD | bare Qt window | NEW/bare |"
echo "|---|---|---|---|---|---|"
row "start to first mapped window, ms" 1 bare
row "private memory (USS) after 10 s playing, KiB" 2 bare
row "wake-ups while playing, all threads, per s" 3
row "CPU while playing, % of one core" 4
