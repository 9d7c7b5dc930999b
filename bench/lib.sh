# Shared by the benchmark scripts: the session of tests/e2e/lib.sh (a private X server, home,
# runtime folder, sound server and bus, each ended on every path) and the figures taken of a
# running program. Source it; E2E_TMP is the run's scratch folder, removed at the end.
bench_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
E2E_NAME=${E2E_NAME:-bench}
E2E_OUT=${E2E_OUT:-$bench_top/bench/out}
source "$bench_top/tests/e2e/lib.sh"
hz=$(getconf CLK_TCK)

now_ms() { date +%s%3N; }
# The middle value of the numbers on standard input (the mean of the two middle ones for an even count).
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# A pid and all its descendants.
tree() {
  local p=$1
  echo "$p"
  for c in $(pgrep -P "$p" 2>/dev/null); do tree "$c"; done
}
# utime+stime of a process tree, in ticks.
cpu_ticks() {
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
# The sum of a /proc/PID/FILE figure over a process tree, in the file's unit (KiB here).
tree_sum() { # PID FILE AWK-PROGRAM
  local sum=0 p v
  for p in $(tree "$1"); do
    v=$(awk "$3" "/proc/$p/$2" 2>/dev/null || echo 0)
    sum=$((sum + ${v:-0}))
  done
  echo $sum
}
# Resident memory of a process tree, KiB.
rss_kb() { tree_sum "$1" status '/^VmRSS:/ {print $2}'; }
# Private memory (USS: Private_Clean + Private_Dirty of every mapping) of a process tree, KiB:
# what the program costs that no other process shares.
uss_kb() { tree_sum "$1" smaps '/^Private_(Clean|Dirty):/ {s += $2} END {print s + 0}'; }
stop_tree() {
  local t
  t=$(tree "$1")
  kill $t 2>/dev/null || true
  sleep 0.5
  kill -9 $t 2>/dev/null || true
}

# Per thread of PID: "tid name context-switches ticks", the switches voluntary and not (each a
# wake-up or a preemption), sorted by tid for join.
thread_snap() {
  for t in /proc/"$1"/task/*; do
    echo "$(basename "$t") $(tr ' ' _ <"$t/comm") $(awk '/^voluntary_ctxt/{v=$2} /^nonvoluntary_ctxt/{n=$2} END{print v+n}' "$t/status") $(sed 's/^.*) //' "$t/stat" | awk '{ print $12 + $13 }')"
  done | sort
}
# Between two snapshots SECONDS apart, per thread that woke or ran: wake-ups a second and CPU ms,
# then the whole process's.
thread_table() { # BEFORE AFTER SECONDS
  join "$1" "$2" | awk -v s="$3" -v hz="$hz" '{ w=($6-$3)/s; c=($7-$4)*1000/hz; if (w>0||c>0) printf "  %-14s %6.1f wakes/s %5d ms\n", $2, w, c; tw+=w; tc+=c } END { printf "  %-14s %6.1f wakes/s %5d ms (%.3f %% of a core)\n", "all", tw, tc, tc/10/s }'
}
# The same for the whole process alone: "wake-ups a second" "% of one core".
thread_totals() { # BEFORE AFTER SECONDS
  join "$1" "$2" | awk -v s="$3" -v hz="$hz" '{ w += $6 - $3; c += $7 - $4 } END { printf "%.1f %.3f\n", w / s, c * 100 / hz / s }'
}

# bench/maptime.c (fork to first mapped window) and the bare Qt window (bench/bare_qt) into DIR.
build_maptime() { gcc -O2 -o "$1/maptime" "$bench_top/bench/maptime.c" -lX11; }
build_bare_qt() {
  # shellcheck disable=SC2046
  g++ -O2 -std=c++17 -fPIC -o "$1/bare_qt" "$bench_top/bench/bare_qt/main.cpp" $(pkg-config --cflags --libs Qt6Widgets)
}
