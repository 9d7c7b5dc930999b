#!/usr/bin/env bash
# Installs what Varnola needs, builds it (Release) and starts it; FILE is passed on.
# Usage: ./scripts/run.sh [FILE]
set -euo pipefail
here=$PWD
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
./scripts/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVARNOLA_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
# A relative FILE names a file where the command was given.
cd "$here"
exec "$top/build-release/varnola" "$@"
