#!/usr/bin/env bash
# Runs the whole end-to-end suite N times in a row and prints how many runs passed; the output of
# each failed run is kept in BUILD_DIR/e2e-repeat/.
# Usage: tests/e2e/repeat.sh N [BUILD_DIR [CTEST_ARGS...]]   (default build; it must have been built)
# e.g. repeat.sh 50 build -LE package: leaves out the case that installs the package system-wide.
set -euo pipefail
runs=${1:?usage: repeat.sh N [BUILD_DIR]}
build=$(realpath "${2:-build}")
shift $(($# < 2 ? $# : 2))
logs="$build/e2e-repeat"
mkdir -p "$logs"
passed=0
for i in $(seq "$runs"); do
  if ctest --test-dir "$build" -L e2e "$@" --output-on-failure >"$logs/run-$i.log" 2>&1; then
    passed=$((passed + 1))
    rm -f "$logs/run-$i.log"
    echo "run $i: passed"
  else
    echo "run $i: FAILED ($(grep -E '^\s+[0-9]+ - ' "$logs/run-$i.log" | tr -s ' ' | tr '\n' ';'))"
  fi
done
echo "e2e suite: $passed of $runs runs passed"
((passed == runs))
