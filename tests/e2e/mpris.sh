#!/usr/bin/env bash
# End-to-end tests of the player on the session bus as the desktop's own clients meet it: floods
# of remote calls, a bus that goes away and comes back, and Debian's playerctl.
# Usage: mpris.sh CASE   (VARNOLA names the binary, XPING the ping helper)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
E2E_NAME=$1
source "$here/lib.sh"
: "${VARNOLA:?}"
data="$here/data"

mpris_send() { # INTERFACE.METHOD [ARG...]
  dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.varnola /org/mpris/MediaPlayer2 "$@"
}
# Sends a call without waiting for its answer, as a flood of media-key presses does.
mpris_fire() { # METHOD [ARG...]
  dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.varnola /org/mpris/MediaPlayer2 \
    "org.mpris.MediaPlayer2.Player.$1" "${@:2}"
}
mpris_get() { # PROPERTY of the player interface, without dbus-send's type words
  mpris_send org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player "string:$1" |
    sed -e 's/^ *variant *//' -e 's/^\(double\|int64\|boolean\) //'
}
mpris_is() { [[ "$(mpris_get "$1")" == "$2" ]]; }
mpris_on_bus() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.mpris.MediaPlayer2.varnola | grep -q true
}
# A long tone as an MP3: SECONDS HZ NAME [lame options]
tone() {
  sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/$3.wav" synth "$1" sine "$2" vol 0.5 2>/dev/null
  lame --quiet -b 128 "${@:4}" "$E2E_TMP/$3.wav" "$E2E_TMP/$3.mp3"
}
# COUNT calls of METHOD [ARG...] from four senders at once.
flood() {
  local pids=() n=$(($1 / 4))
  for _ in 1 2 3 4; do
    (for _ in $(seq "$n"); do mpris_fire "${@:2}"; done) &
    pids+=($!)
  done
  wait "${pids[@]}"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Records the number of the player's visible windows every 50 ms into FILE until stopped.
watch_windows() { # FILE
  while :; do e2e_window_count Varnola; sleep 0.05; done >"$1" 2>/dev/null &
  WATCH_PID=$!
  E2E_PIDS+=($WATCH_PID)
}
stop_watch() { kill "$WATCH_PID" 2>/dev/null || true; wait "$WATCH_PID" 2>/dev/null || true; }
most_windows() { sort -n "$1" | tail -1; }

# A burst of 300 Next calls over entries that cannot be played, then 1,000 OpenUri of a playlist
# that does not exist: the player lives, never has more than one box open, answers pings, and the
# playlist is still there.
case_mpris_flood() {
  e2e_start_bus
  export SDL_AUDIODRIVER=dummy
  tone 60 440 a
  printf '%s\r\n' "$E2E_TMP/a.mp3" "$E2E_TMP/gone 1.mp3" "$E2E_TMP/gone 2.mp3" >"$E2E_TMP/list.m3u"
  e2e_start_player "$E2E_TMP/list.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the player's name on the bus" mpris_on_bus
  e2e_wait 20 "PlaybackStatus Playing" mpris_is PlaybackStatus Playing
  local win ping_pid
  win=$(e2e_window Varnola)
  "${XPING:?}" "$win" 120 >"$E2E_TMP/ping.log" &
  ping_pid=$!
  E2E_PIDS+=($ping_pid)

  watch_windows "$E2E_TMP/next.count"
  local start=$SECONDS
  flood 300 Next
  e2e_wait 20 "the player answering after the Next calls" mpris_get PlaybackStatus
  sleep 1
  stop_watch
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended during the Next calls"
  local most
  most=$(most_windows "$E2E_TMP/next.count")
  e2e_log "300 Next in $((SECONDS - start)) s: at most $most windows of the player at once"
  ((most <= 2)) || e2e_fail "$((most - 1)) message boxes were open at once"
  # Close the box the failures left, if any.
  for _ in $(seq 5); do
    (($(e2e_window_count Varnola) > 1)) || break
    xdotool key Return
    sleep 0.5
  done
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a box stays open after Return"

  watch_windows "$E2E_TMP/open.count"
  start=$SECONDS
  flood 1000 OpenUri "string:file://$E2E_TMP/missing.m3u"
  local answer
  answer=$(mpris_send org.mpris.MediaPlayer2.Player.OpenUri "string:file://$E2E_TMP/missing.m3u" 2>&1 || true)
  sleep 1
  stop_watch
  e2e_log "1,000 OpenUri in $((SECONDS - start)) s; the last one answered: $answer"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended during the OpenUri calls"
  most=$(most_windows "$E2E_TMP/open.count")
  ((most == 1)) || e2e_fail "a box opened for an OpenUri of a missing playlist"
  grep -q "Cannot read the playlist" <<<"$answer" || e2e_fail "OpenUri of a missing playlist was not answered with an error"
  # The three entries are still there: Next has somewhere to go.
  mpris_is CanGoNext true || e2e_fail "the playlist is gone after the OpenUri calls"

  kill -TERM "$ping_pid"
  wait "$ping_pid" || e2e_fail "the window went away"
  local pings longest
  pings=$(cat "$E2E_TMP/ping.log")
  e2e_log "$pings"
  longest=$(sed -n 's/.*longest \([0-9]*\) ms.*/\1/p' <<<"$pings")
  ((longest < 200)) || e2e_fail "the window took $longest ms to answer a ping"
}

# The session bus killed and started again: the name is back within 2 s of the new bus, twice.
case_mpris_bus_restart() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_bus "$E2E_TMP/bus"
  tone 60 440 a
  e2e_start_player "$E2E_TMP/a.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the player's name on the bus" mpris_on_bus
  local round t0 ms
  for round in 1 2; do
    kill "$E2E_BUS_PID"
    wait "$E2E_BUS_PID" 2>/dev/null || true
    rm -f "$E2E_TMP/bus"
    sleep 1.5 # the player finds the bus gone, and looks for it
    e2e_start_bus "$E2E_TMP/bus"
    t0=$(now_ms)
    e2e_wait 10 "the name back on the new bus" mpris_on_bus
    ms=$(($(now_ms) - t0))
    e2e_log "restart $round: the name back $ms ms after the new bus answered"
    ((ms <= 2000)) || e2e_fail "the name came back after $ms ms"
    mpris_is PlaybackStatus Playing || e2e_fail "the player does not answer on the new bus"
  done
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
}

# Debian's playerctl, as a desktop's media applet uses the same interface.
pc() { playerctl --player=varnola "$@"; }
pc_title_is() { [[ "$(pc metadata xesam:title)" == "$1" ]]; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.001 && d > -0.001) }'; }
pc_volume_is() { near "$(pc volume)" "$1"; }
stream_db() { pactl list sink-inputs | sed -n 's/.*Volume:.* \/ *\(-\?[0-9.inf]*\) dB.*/\1/p' | head -1; }
stream_is() { [[ "$(stream_db)" == "$1" ]]; }
# The volume bar's right arrow: the bar is at (0, 1110) twips, 2610 x 156, in the 7080-twip client area.
click_volume_right() {
  local win=$1 w h
  read -r _ _ w h <<<"$(e2e_geometry "$win")"
  xdotool mousemove --window "$win" $((2600 * w / 7080 - 4)) $(((1110 + 78) * w / 7080)) click 1
}

case_mpris_playerctl() {
  command -v playerctl >/dev/null || { e2e_log "skipped: no playerctl (scripts/deps.sh test)"; exit 77; }
  e2e_start_bus
  e2e_start_pulse # for the stream's volume
  tone 60 440 "tone a" --add-id3v2 --tt "Four forty" --ta "Varnola e2e"
  tone 60 880 "tone b"
  printf '%s\r\n' "$E2E_TMP/tone a.mp3" "$E2E_TMP/tone b.mp3" >"$E2E_TMP/two.m3u"
  printf '%s\r\n' "$E2E_TMP/tone a.mp3" >"$E2E_TMP/one.m3u"
  e2e_start_player "$E2E_TMP/two.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "playerctl finds the player" sh -c "playerctl --player=varnola status | grep -qx Playing"
  e2e_wait 10 "the tag's title" pc_title_is "Four forty"

  # Next and Previous: no Stopped between the tracks.
  pc --follow status >"$E2E_TMP/follow.log" 2>&1 &
  local follow=$!
  E2E_PIDS+=($follow)
  sleep 1
  pc next
  e2e_wait 10 "the second track's title" pc_title_is "Tone b"
  sleep 1
  pc previous
  e2e_wait 10 "the first track's title again" pc_title_is "Four forty"
  sleep 1
  kill "$follow"
  e2e_log "playerctl --follow status: $(tr '\n' ' ' <"$E2E_TMP/follow.log")"
  ! grep -qx Stopped "$E2E_TMP/follow.log" || e2e_fail "Stopped between the tracks"
  grep -qx Playing "$E2E_TMP/follow.log" || e2e_fail "playerctl saw no status at all"
  mpris_is CanGoNext true || e2e_fail "CanGoNext false with two tracks"

  # The volume both ways: playerctl's level is the bar's position, the stream follows the bar.
  pc volume 0.25
  e2e_wait 10 "the stream at the bar's quarter (-18.75 dB)" stream_is -18.75
  pc_volume_is 0.25 || e2e_fail "volume read back as $(pc volume)"
  local win
  win=$(e2e_window Varnola)
  click_volume_right "$win" # one small step (2 dB) louder
  e2e_wait 10 "playerctl reads the bar one step on" pc_volume_is 0.33
  e2e_wait 10 "the stream at -16.75 dB" stream_is -16.75
  xdotool key End
  e2e_wait 10 "playerctl reads the bar's right end" pc_volume_is 1
  xdotool key Home
  e2e_wait 10 "playerctl reads the bar's left end" pc_volume_is 0
  e2e_log "volume: 0.25 -> -18.75 dB; bar steps read as 0.33, 1, 0"

  # One track: nothing to go to.
  pc open "file://$E2E_TMP/one.m3u"
  e2e_wait 10 "CanGoNext false with one track" mpris_is CanGoNext false
  mpris_is CanGoPrevious false || e2e_fail "CanGoPrevious true with one track"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
}

e2e_start_x
"case_$E2E_NAME"
e2e_log "passed"
