#!/usr/bin/env bash
# Makes a 10-minute MP3 (sox + lame) and compares the CPU the engine needs to play it with what
# libmpg123 needs to decode it alone. Usage: bench/engine_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-3}
cmake --build "$build" --target engine_bench >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/long.wav" synth 600 sine 220-880 pinknoise tremolo 3 40 gain -10
lame --quiet -V 2 "$tmp/long.wav" "$tmp/long.mp3"
rm "$tmp/long.wav"
"$build/bench/engine_bench" "$tmp/long.mp3" "$rounds"
