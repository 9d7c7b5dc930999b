#!/usr/bin/env bash
# Wake-ups and CPU per thread of players while they play through PulseAudio: each binary in turn
# plays a white-noise MP3 into a private null sink (kept awake by a silent 20 ms stream, as an
# active desktop sink is) in a private X server; after 5 s, context switches (voluntary and not,
# from /proc/PID/task/*/status) and utime+stime are read over SECONDS. Pass one binary twice or
# more, alternating with another, to compare two builds side by side.
# Usage: bench/wakeups.sh SECONDS BINARY...
set -euo pipefail
secs=$1; shift
tmp=$(mktemp -d /tmp/wakes.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; XDG_RUNTIME_DIR="$tmp/run" pulseaudio --kill 2>/dev/null || true; for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done; rm -rf "$tmp"; }
trap cleanup EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/n.wav" synth $((secs+30)) whitenoise vol 0.5 2>/dev/null
lame --quiet -b 192 "$tmp/n.wav" "$tmp/n.mp3"; rm "$tmp/n.wav"
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/displayfd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 num <"$tmp/displayfd"
export DISPLAY=":$num" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM SDL_AUDIODRIVER
pulseaudio -D --exit-idle-time=-1 -n --load="module-null-sink rate=44100" --load=module-native-protocol-unix 2>/dev/null
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pacat --latency-msec=20 --volume=0 </dev/zero & pids+=($!)
sleep 1
snap() { for t in /proc/$1/task/*; do echo "$(basename $t) $(tr ' ' _ <"$t/comm") $(awk '/^voluntary_ctxt/{v=$2} /^nonvoluntary_ctxt/{n=$2} END{print v+n}' "$t/status") $(sed 's/^.*) //' "$t/stat" | awk '{ print $12 + $13 }')"; done | sort; }
hz=$(getconf CLK_TCK)
for bin in "$@"; do
  "$bin" "$tmp/n.mp3" >/dev/null 2>&1 & p=$!; pids+=($p)
  sleep 5
  snap $p >"$tmp/a"; sleep "$secs"; snap $p >"$tmp/b"
  echo "== $bin ($(cut -d' ' -f1-3 /proc/loadavg))"
  join "$tmp/a" "$tmp/b" | awk -v s="$secs" -v hz="$hz" '{ w=($6-$3)/s; c=($7-$4)*1000/hz; if (w>0||c>0) printf "  %-14s %6.1f wakes/s %5d ms\n", $2, w, c; tw+=w; tc+=c } END { printf "  %-14s %6.1f wakes/s %5d ms (%.3f %% of a core)\n", "all", tw, tc, tc/10/s }'
  kill $p; wait $p 2>/dev/null || true
done
