# The session of the end-to-end tests and the benchmarks: a private X server, home and runtime
# folder, sound server (PulseAudio or PipeWire), session bus and window manager, each ended on
# every path; bounded waits, and a screenshot when a test fails. Source it, then call e2e_start_x.
set -euo pipefail

E2E_NAME=${E2E_NAME:-e2e}
E2E_OUT=${E2E_OUT:-$PWD/e2e-artifacts}
mkdir -p "$E2E_OUT"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/varnola-e2e.XXXXXX")
E2E_PIDS=()
E2E_PULSE=""   # set when a test started a private sound server; ended on every path
E2E_PULSE_OWN="" # the server's socket for the script's own clients (e2e_pa)
E2E_PIPEWIRE=()  # PipeWire's processes, in the order they were started
E2E_BUS_PID=""   # the private session bus
E2E_MOUNTS=()  # file systems a test mounted; unmounted on every path

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

e2e_cleanup() {
  local status=$?
  if [[ $status -ne 0 && -n "${DISPLAY:-}" ]]; then
    import -window root "$E2E_OUT/$E2E_NAME-failure.png" 2>/dev/null &&
      e2e_log "screenshot: $E2E_OUT/$E2E_NAME-failure.png"
  fi
  if [[ -n "$E2E_PULSE" ]]; then e2e_stop_pulse; fi
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  for m in "${E2E_MOUNTS[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  [[ -n "${E2E_KEEP:-}" ]] && cp -r "$E2E_TMP" "$E2E_KEEP/$E2E_NAME"
  rm -rf "$E2E_TMP"
  exit $status
}
trap e2e_cleanup EXIT
# A signal ends the script through its EXIT trap, so the cleanup runs then too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The private sound server ends and is waited for: its folder is removed next.
e2e_stop_pulse() {
  local pid
  pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null || true)
  pulseaudio --kill 2>/dev/null || true
  if [[ -n "$pid" ]]; then
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  return 0
}

# e2e_mount_tmpfs DIR SIZE: a small file system of its own at DIR; fails where mounting is not
# allowed (the caller skips).
e2e_mount_tmpfs() {
  mount -t tmpfs -o "size=$2,mode=0700" tmpfs "$1" 2>/dev/null || return 1
  E2E_MOUNTS+=("$1")
}

# A private X server on a free display (SIZE, default 1024x768x24), and a private home, XDG
# folders and runtime folder. -noreset: without it the server resets whenever its last client
# leaves (each xdotool poll), and drops a client that is still connecting. Called again (a
# benchmark whose server died), it starts another.
e2e_start_x() { # [SIZE]
  local fifo="$E2E_TMP/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local num
  read -r -t 20 num <"$fifo" || { e2e_log "Xvfb did not start"; return 1; }
  export DISPLAY=":$num"
  e2e_wait 20 "X server answers" xdpyinfo
  e2e_home "$E2E_TMP/home"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  # No session bus but the private one a case starts: the desktop's is never touched.
  unset DBUS_SESSION_BUS_ADDRESS
}

# HOME and the XDG folders under DIR, made fresh (a benchmark starts each program on its own).
e2e_home() { # DIR
  [[ "$1" == "$E2E_TMP"/* ]] || { e2e_log "not a private home: $1"; return 1; }
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" XDG_CACHE_HOME="$1/.cache"
  rm -rf "$HOME"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
}

# A private session bus for the player and the script's own calls; dbus-daemon ends with the
# script. With SOCKET, the bus listens there and has no guid in its address, so that a new daemon
# at the same path is the same session bus to its clients (as a restarted user bus is).
e2e_start_bus() { # [SOCKET]
  if [[ -n "${1:-}" ]]; then
    dbus-daemon --session --nofork --address="unix:path=$1" >/dev/null 2>&1 &
    E2E_BUS_PID=$!
    E2E_PIDS+=($E2E_BUS_PID)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$1"
    e2e_wait 20 "the session bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.GetId
    return
  fi
  local fifo="$E2E_TMP/busaddress"
  rm -f "$fifo"
  mkfifo "$fifo"
  dbus-daemon --session --nofork --print-address=3 3>"$fifo" >/dev/null 2>&1 &
  E2E_BUS_PID=$!
  E2E_PIDS+=($E2E_BUS_PID)
  local address
  read -r -t 20 address <"$fifo" || { e2e_log "dbus-daemon did not start"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address
}

# A private PulseAudio server in the runtime folder with a null sink at 44.1 kHz (or one for each
# SINK named), for the player through PULSE_SERVER. -k keeps each sink awake with a silent
# low-latency stream, as an active desktop sink is: a null sink left idle renders silence seconds
# ahead of the clock, and its monitor then loses a short stream altogether. -s SOCKET: the server
# listens only at SOCKET, for the script's own clients (e2e_pa), until e2e_open_pulse opens the
# player's socket, so that recorders are connected before the player can find the server.
e2e_start_pulse() { # [-k] [-s SOCKET] [SINK...]
  local keep="" own="" sinks=() args=() sink
  while (($#)); do
    case $1 in
      -k) keep=1 ;;
      -s) own=$2; shift ;;
      *) sinks+=("$1") ;;
    esac
    shift
  done
  unset SDL_AUDIODRIVER
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  if ((${#sinks[@]})); then
    for sink in "${sinks[@]}"; do args+=(--load="module-null-sink rate=44100 sink_name=$sink"); done
  else
    args+=(--load="module-null-sink rate=44100")
  fi
  if [[ -n "$own" ]]; then
    args+=(--load="module-native-protocol-unix socket=$own")
    E2E_PULSE_OWN="unix:$own"
  else
    args+=(--load=module-native-protocol-unix)
    E2E_PULSE_OWN=$PULSE_SERVER
  fi
  pulseaudio -D --exit-idle-time=-1 -n "${args[@]}" 2>>"$E2E_TMP/pulse.log" ||
    { cat "$E2E_TMP/pulse.log" >&2; e2e_fail "pulseaudio did not start"; }
  E2E_PULSE=started
  e2e_wait 20 "the sound server" e2e_pa pactl info
  [[ -n "$keep" ]] || return 0
  if ((${#sinks[@]})); then
    for sink in "${sinks[@]}"; do
      PULSE_SERVER=$E2E_PULSE_OWN pacat -d "$sink" --latency-msec=20 --volume=0 </dev/zero 2>>"$E2E_TMP/pulse.log" &
      E2E_PIDS+=($!)
    done
  else
    PULSE_SERVER=$E2E_PULSE_OWN pacat --latency-msec=20 --volume=0 </dev/zero 2>>"$E2E_TMP/pulse.log" &
    E2E_PIDS+=($!)
  fi
}
# Runs a command as one of the script's own clients of the sound server. Not for a command put in
# the background: $! would be the function's subshell, which a kill leaves its command behind;
# there, PULSE_SERVER=$E2E_PULSE_OWN COMMAND &.
e2e_pa() { PULSE_SERVER=$E2E_PULSE_OWN "$@"; }
# Opens the player's socket of a server started with -s; prints the time it did.
e2e_open_pulse() {
  e2e_pa pactl load-module module-native-protocol-unix >/dev/null
  date +%s.%N
}

# PipeWire with its PulseAudio server and WirePlumber on the runtime folder and the private bus
# (started here if there is none), with a null sink for each SINK named, the first the default.
# One socket serves the player and the script alike. Skips the test where PipeWire is missing.
# E2E_PIPEWIRE_UP is the time the server answered.
e2e_start_pipewire() { # SINK...
  command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null || { e2e_log "no PipeWire here"; exit 77; }
  unset SDL_AUDIODRIVER
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  E2E_PULSE_OWN=$PULSE_SERVER
  [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || e2e_start_bus
  mkdir -p "$XDG_CONFIG_HOME"
  pipewire >>"$E2E_TMP/pipewire.log" 2>&1 &
  E2E_PIPEWIRE=($!)
  e2e_wait 20 "pipewire" test -S "$XDG_RUNTIME_DIR/pipewire-0"
  wireplumber >>"$E2E_TMP/pipewire.log" 2>&1 &
  E2E_PIPEWIRE+=($!)
  pipewire-pulse >>"$E2E_TMP/pipewire.log" 2>&1 &
  E2E_PIPEWIRE+=($!)
  E2E_PIDS+=("${E2E_PIPEWIRE[@]}")
  e2e_wait 20 "pipewire-pulse" pactl info
  E2E_PIPEWIRE_UP=$(date +%s.%N)
  local sink
  for sink in "$@"; do pactl load-module module-null-sink "sink_name=$sink" rate=44100 >/dev/null; done
  pactl set-default-sink "$1"
}
# Ends PipeWire's processes, the player's server first (as a restart of it ends it), and removes
# their sockets.
e2e_stop_pipewire() {
  local i
  for ((i = ${#E2E_PIPEWIRE[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIPEWIRE[i]}" 2>/dev/null || true
    wait "${E2E_PIPEWIRE[i]}" 2>/dev/null || true
  done
  E2E_PIPEWIRE=()
  rm -f "$XDG_RUNTIME_DIR/pulse/native" "$XDG_RUNTIME_DIR/pipewire-0"
}

# A window manager (openbox) on the private X server, ended with the other processes.
e2e_start_wm() {
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait 20 "the window manager" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
}

# "X Y WIDTH HEIGHT" of a window on the screen.
e2e_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# The top-level window that holds WINDOW: the window manager's frame, or WINDOW itself.
e2e_frame_of() {
  local w=$1 root parent
  root=$(xwininfo -root | awk '/Window id/ {print $4}')
  while :; do
    parent=$(xwininfo -tree -id "$w" | awk '/Parent window id/ {print $4}')
    [[ -z "$parent" || $((parent)) == $((root)) ]] && break
    w=$parent
  done
  echo "$w"
}
e2e_framed() { [[ "$(e2e_frame_of "$1")" != "$1" ]]; }

# e2e_wait SECONDS DESCRIPTION COMMAND...: runs COMMAND every 0.1 s until it succeeds.
e2e_wait() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      e2e_log "timed out after ${seconds}s waiting for: $what"
      e2e_player_log
      return 1
    fi
    sleep 0.1
  done
}

# The id of the visible window whose title is exactly TITLE (the first one).
e2e_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
e2e_window_count() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
e2e_has_window() { [[ -n "$(e2e_window "$1")" ]]; }
e2e_has_windows() { (($(e2e_window_count "$1") >= $2)); }
e2e_has_only_window() { (($(e2e_window_count "$1") == 1)); }
# The first visible window named TITLE other than the window WIN.
e2e_other_window() { xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | grep -vx "$1" | head -1; }

# The text of a message box: a triple click selects all of its text, which the X server then
# holds as the primary selection.
e2e_message_text() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # The text starts right of the icon, on the box's first line.
  xdotool mousemove --sync $((X + 70)) $((Y + 18)) click --repeat 3 --delay 80 1
  local text=""
  for _ in $(seq 20); do
    text=$(timeout 5 xclip -o -selection primary 2>/dev/null || true)
    [[ -n "$text" ]] && break
    sleep 0.1
  done
  printf '%s\n' "$text"
}

# Starts the player in the background with the given arguments; sets E2E_PLAYER.
e2e_start_player() {
  "$VARNOLA" "$@" >"$E2E_TMP/player.log" 2>&1 &
  E2E_PLAYER=$!
  E2E_PIDS+=($E2E_PLAYER)
}

e2e_running() { kill -0 "$1" 2>/dev/null; }
e2e_not_running() { ! kill -0 "$1" 2>/dev/null; }

e2e_player_log() {
  if [[ -s "$E2E_TMP/player.log" ]]; then
    sed 's/^/  player: /' "$E2E_TMP/player.log" >&2
  fi
  return 0
}

e2e_fail() {
  e2e_log "FAILED: $*"
  e2e_player_log
  exit 1
}
