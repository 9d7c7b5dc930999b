#!/usr/bin/env bash
# End-to-end tests: the installed player in a private X server, driven as a user would.
# Usage: e2e.sh CASE   (VARNOLA names the binary, XCLOSE the window-closing helper)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
E2E_NAME=$1
source "$here/lib.sh"
: "${VARNOLA:?}" "${XCLOSE:?}"
data="$here/data"
tones() { python3 "$here/pcm_tones.py" "$@"; }

case_track() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track's sound in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
}

case_second_instance() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_player
  e2e_wait 20 "the main window" e2e_has_window Varnola
  local start=$SECONDS status=0
  timeout 20 "$VARNOLA" "$data/tone880.mp3" || status=$?
  ((status == 0)) || e2e_fail "the second start exited with $status"
  ((SECONDS - start < 10)) || e2e_fail "the second start did not end at once"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "the second start showed a window"
  e2e_running "$E2E_PLAYER" || e2e_fail "the first instance ended"
}

case_playlist() {
  # The disk driver truncates its file each time the device opens: collect through a pipe.
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/pcm.fifo"
  mkfifo "$SDL_DISKAUDIOFILE"
  # Read-write, so the reader never sees an end between two devices.
  cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_TMP/out.pcm" &
  E2E_PIDS+=($!)
  printf '%s\r\n%s\r\n' "$data/tone440.mp3" "$data/tone880.mp3" >"$E2E_TMP/two.m3u"
  e2e_start_player "$E2E_TMP/two.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  # First, second, then the first again.
  e2e_wait 30 "three tracks in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$E2E_TMP/out.pcm' | grep -q '^440 880 440'"
}

case_save_playlist() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  local win
  win=$(e2e_window Varnola)
  # Right click on the title strip (top right of the window).
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --sync $((X + WIDTH * 3 / 4)) $((Y + 10)) click 3
  e2e_wait 10 "the popup menu" sh -c "xdotool search --onlyvisible --class varnola | wc -l | grep -qv '^1$'"
  # From the bottom: About, Help, Save Playlist.
  xdotool key Up Up Up Return
  e2e_wait 20 "the save dialog" sh -c "xdotool search --onlyvisible --name . | xargs -r -n1 xdotool getwindowname | grep -qv '^Varnola$'"
  sleep 0.5
  xdotool type --delay 20 "$E2E_TMP/saved"
  xdotool key Return
  e2e_wait 20 "the saved playlist" test -s "$E2E_TMP/saved.m3u"
  e2e_wait 10 "the completion message" e2e_has_windows Varnola 2
  local want
  want=$(printf '%s\r\n' "$data/tone440.mp3" | od -An -c)
  [[ "$(od -An -c "$E2E_TMP/saved.m3u")" == "$want" ]] ||
    e2e_fail "saved bytes differ: $(od -c "$E2E_TMP/saved.m3u")"
}

case_bad_file() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_player "$data/notaudio.mp3"
  e2e_wait 20 "an error box beside the main window" e2e_has_windows Varnola 2
  sleep 1
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended on a bad file"
}

case_close() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  "$XCLOSE" "$(e2e_window Varnola)"
  e2e_wait 10 "the process to end" e2e_not_running "$E2E_PLAYER"
  wait "$E2E_PLAYER" || e2e_fail "the player exited with $?"
}

case_pulseaudio() {
  unset SDL_AUDIODRIVER
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  pulseaudio -D --exit-idle-time=-1 -n --load=module-null-sink \
    --load=module-native-protocol-unix 2>"$E2E_TMP/pulse.log" || { cat "$E2E_TMP/pulse.log" >&2; e2e_fail "pulseaudio did not start"; }
  E2E_PULSE=started
  e2e_wait 20 "the sound server" pactl info
  parec -d null.monitor --format=s16le --channels=2 --rate=44100 >"$E2E_TMP/rec.pcm" &
  E2E_PIDS+=($!)
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  # The tone lasts 1.5 s; allow for the server's latency.
  e2e_wait 20 "the track in the recording" \
    sh -c "python3 '$here/pcm_tones.py' '$E2E_TMP/rec.pcm' | grep -q 440"
}

# The desktop's media controls, as a desktop shell or a media-key daemon drives them.
mpris_send() { # INTERFACE.METHOD [ARG...]
  dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.varnola /org/mpris/MediaPlayer2 "$@"
}
mpris_call() { mpris_send "org.mpris.MediaPlayer2.Player.$1" "${@:2}" >/dev/null; }
mpris_get() { # PROPERTY of the player interface, without dbus-send's type words
  mpris_send org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player "string:$1" |
    sed -e 's/^ *variant *//' -e 's/^\(double\|int64\|boolean\) //'
}
mpris_is() { [[ "$(mpris_get "$1")" == "$2" ]]; }
mpris_position_from() { (($(mpris_get Position) >= $1)); }
mpris_metadata_has() { mpris_send org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:Metadata | grep -qF "$1"; }
mpris_on_bus() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.mpris.MediaPlayer2.varnola | grep -q true
}
heard() { tones "$E2E_TMP/out.pcm" "$@"; }
# How many 100 ms windows of tone the player has written so far.
heard_windows() { heard --measure windows; }
heard_more_than() { (($(heard_windows) > $1)); }
heard_sequence() { [[ "$(heard)" == "$1" ]]; }

case_mpris() {
  e2e_start_bus
  # Tones long enough to pause, seek and skip in: a tagged 440 Hz one and an untagged 880 Hz one.
  sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/a.wav" synth 40 sine 440 vol 0.5 2>/dev/null
  sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/b.wav" synth 40 sine 880 vol 0.5 2>/dev/null
  lame --quiet -b 128 --add-id3v2 --tt "Four forty" --ta "Varnola e2e" "$E2E_TMP/a.wav" "$E2E_TMP/tone a.mp3"
  lame --quiet -b 128 "$E2E_TMP/b.wav" "$E2E_TMP/tone b.mp3"
  printf '%s\r\n' "$E2E_TMP/tone a.mp3" "$E2E_TMP/tone b.mp3" >"$E2E_TMP/two.m3u"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/pcm.fifo"
  mkfifo "$SDL_DISKAUDIOFILE"
  cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_TMP/out.pcm" &
  E2E_PIDS+=($!)
  e2e_start_player "$E2E_TMP/two.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the player's name on the bus" mpris_on_bus
  e2e_wait 20 "PlaybackStatus Playing" mpris_is PlaybackStatus Playing
  e2e_wait 20 "the first track heard" heard_sequence 440
  e2e_wait 10 "the tag's title in Metadata" mpris_metadata_has "Four forty"

  # PlayPause pauses: the sound stops.
  mpris_call PlayPause
  e2e_wait 10 "PlaybackStatus Paused" mpris_is PlaybackStatus Paused
  sleep 0.5
  local before after
  before=$(heard_windows)
  sleep 2
  after=$(heard_windows)
  e2e_log "PlayPause: $before windows of tone before, $after two seconds later"
  ((after <= before + 1)) || e2e_fail "the sound went on while paused ($before, then $after windows)"
  # And resumes.
  mpris_call PlayPause
  e2e_wait 10 "PlaybackStatus Playing again" mpris_is PlaybackStatus Playing
  e2e_wait 10 "the tone again after PlayPause" heard_more_than $((after + 10))
  e2e_log "PlayPause again: $(heard_windows) windows of tone"

  # Seek moves the position.
  local position
  position=$(mpris_get Position)
  mpris_call Seek int64:10000000
  e2e_wait 10 "the position 10 s further" mpris_position_from $((position + 10000000))
  e2e_log "Seek +10 s: Position $position, then $(mpris_get Position)"

  # Next and Previous play the neighbouring entries.
  mpris_call Next
  e2e_wait 10 "the second track after Next" heard_sequence "440 880"
  e2e_wait 10 "the file's title in Metadata" mpris_metadata_has "Tone b"
  e2e_log "Next: heard $(heard)"
  mpris_call Previous
  e2e_wait 10 "the first track after Previous" heard_sequence "440 880 440"
  e2e_log "Previous: heard $(heard)"

  # Volume moves the bar: read back, and heard louder.
  local quiet loud
  sleep 1
  quiet=$(heard --tail 1 --measure peak)
  mpris_send org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Volume variant:double:1.0 >/dev/null
  e2e_wait 10 "Volume 1 read back" mpris_is Volume 1
  sleep 1.5
  loud=$(heard --tail 1 --measure peak)
  e2e_log "Volume 1.0 (bar from -1250 to 0): peak $quiet before, $loud after"
  python3 -c "import sys; sys.exit(0 if $loud > 3 * $quiet else 1)" || e2e_fail "Volume 1.0 was not heard louder ($quiet, then $loud)"
  mpris_send org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Volume variant:double:0.5 >/dev/null
  e2e_wait 10 "Volume 0.5 read back as the bar's nearest value" mpris_is Volume 0.500035

  mpris_call Stop
  e2e_wait 10 "PlaybackStatus Stopped" mpris_is PlaybackStatus Stopped
  before=$(heard_windows)
  sleep 1
  (($(heard_windows) <= before + 1)) || e2e_fail "the sound went on after Stop"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
  ! grep -qiE 'dbus|d-bus' "$E2E_TMP/player.log" || e2e_fail "the player complained about the bus"
}

# A bus address that nobody answers: the player plays as ever and says nothing about it.
case_mpris_no_bus() {
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus-here"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track's sound in the PCM file" heard_sequence 440
  sleep 1
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
  ! grep -qiE 'dbus|d-bus' "$E2E_TMP/player.log" || e2e_fail "the player complained about the bus"
}

e2e_start_x
"case_$E2E_NAME"
e2e_log "passed"
