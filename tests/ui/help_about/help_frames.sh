#!/usr/bin/env bash
# The help window's outer heights, title bar included, under a real window system: X11 with a
# window manager (openbox), and Wayland (weston's headless back end, whose windows draw their own
# title bars). Usage: help_frames.sh TST_HELP
set -euo pipefail
tst_help=$1
here=$(cd "$(dirname "$0")/../../e2e" && pwd)
E2E_NAME=help_frames
source "$here/lib.sh"
e2e_start_x
ran=0

e2e_start_wm
QT_QPA_PLATFORM=xcb "$tst_help" outerHeightsHoldInAFrame
ran=1

if command -v weston >/dev/null; then
  weston --backend=headless-backend.so --socket=help-frames --idle-time=0 --width=1024 --height=768 \
    >"$E2E_TMP/weston.log" 2>&1 &
  E2E_PIDS+=($!)
  if e2e_wait 20 "weston" test -S "$XDG_RUNTIME_DIR/help-frames"; then
    WAYLAND_DISPLAY=help-frames QT_QPA_PLATFORM=wayland "$tst_help" outerHeightsHoldInAFrame
  else
    cat "$E2E_TMP/weston.log" >&2
    e2e_log "weston did not start here: Wayland not checked"
  fi
else
  e2e_log "no weston: Wayland not checked"
fi
((ran)) || exit 77
