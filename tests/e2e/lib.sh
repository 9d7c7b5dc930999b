# Shared by the end-to-end tests: a private X server, a private home, bounded waits, and a
# screenshot when a test fails. Source it, then call e2e_start_x.
set -euo pipefail

E2E_NAME=${E2E_NAME:-e2e}
E2E_OUT=${E2E_OUT:-$PWD/e2e-artifacts}
mkdir -p "$E2E_OUT"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/varnola-e2e.XXXXXX")
E2E_PIDS=()
E2E_PULSE=""   # set when a test started a private sound server; ended on every path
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

# A private X server on a free display, and a private home and XDG folders. -noreset: without it
# the server resets whenever its last client leaves (each xdotool poll), and drops a client that is
# still connecting.
e2e_start_x() {
  local fifo="$E2E_TMP/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local num
  read -r -t 20 num <"$fifo" || { e2e_log "Xvfb did not start"; return 1; }
  export DISPLAY=":$num"
  e2e_wait 20 "X server answers" xdpyinfo
  export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
  export XDG_DATA_HOME="$E2E_TMP/home/.local/share" XDG_CACHE_HOME="$E2E_TMP/home/.cache"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  # No session bus but the private one a case starts: the desktop's is never touched.
  unset DBUS_SESSION_BUS_ADDRESS
}

# A private session bus for the player and the test's own calls; dbus-daemon ends with the test.
e2e_start_bus() {
  local fifo="$E2E_TMP/busaddress"
  mkfifo "$fifo"
  dbus-daemon --session --nofork --print-address=3 3>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local address
  read -r -t 20 address <"$fifo" || { e2e_log "dbus-daemon did not start"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address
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
