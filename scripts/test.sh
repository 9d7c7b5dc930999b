#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test with CTest; then builds and runs the
# tests again with AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test
jobs=$(nproc)

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNOLA_WERROR=ON -DVARNOLA_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e

# The threads of the engine, the tag reader, the playback object and the remote control (on a
# private bus and without one), under ThreadSanitizer. Only those tests are built here. Qt's,
# libdbus's and libpulse's own locks and hand-overs are not instrumented: the reports that lie
# inside those libraries alone are suppressed in tests/tsan.supp, none in ours.
tsan_tests='tst_engine_parts|tst_mpg123_engine|tst_track_tags|tst_mpris|tst_playback'
echo "== thread sanitizer build"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVARNOLA_WERROR=ON -DVARNOLA_TSAN=ON >/dev/null
mapfile -t tsan_targets < <(cmake --build build-tsan --target help \
  | sed -nE 's/^(\.\.\. )?([A-Za-z0-9_]+)(:.*)?$/\2/p' | grep -E "^($tsan_tests)" | grep -v '_autogen' | sort -u)
cmake --build build-tsan -j"$jobs" --target "${tsan_targets[@]}"
echo "== tests under ThreadSanitizer: ${tsan_targets[*]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" -LE e2e -R "^($tsan_tests)"

# --- fuzzers: libFuzzer with ASan+UBSan, a few seconds each: the engine's decoding path from the
# audio fixtures, the .m3u reader and writer from a few seed playlists, the MPRIS adaptors' calls
echo "== fuzzers"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLA_FUZZ=ON -DVARNOLA_TESTS=OFF \
  -DVARNOLA_WERROR=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz -j"$jobs" --target engine_fuzz m3u_fuzz mpris_fuzz
fuzz_corpus=$(mktemp -d)
trap 'rm -rf "$fuzz_corpus"' EXIT
run_fuzzer() { # NAME SECONDS SEED-DIR
  mkdir -p "$fuzz_corpus/$1"
  if ! "build-fuzz/fuzz/$1" -max_total_time="$2" -print_final_stats=1 "$fuzz_corpus/$1" "$3" \
      >"build-fuzz/$1.log" 2>&1; then
    tail -60 "build-fuzz/$1.log"
    exit 1
  fi
  echo "$1: $(grep -E '^stat::number_of_executed_units' "build-fuzz/$1.log")"
}
run_fuzzer engine_fuzz 10 tests/fixtures/audio
run_fuzzer m3u_fuzz 5 fuzz/m3u_seeds
run_fuzzer mpris_fuzz 10 fuzz/mpris_seeds
# --- end fuzzers
