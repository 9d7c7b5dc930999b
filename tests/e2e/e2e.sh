#!/usr/bin/env bash
# End-to-end tests: the installed player in a private X server, driven as a user would.
# Usage: e2e.sh CASE   (VARNOLA names the binary, XCLOSE the window-closing helper)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
E2E_NAME=$1
source "$here/lib.sh"
: "${VARNOLA:?}" "${XCLOSE:?}"   # XPING and XWATCH, the ping and frame helpers, for the cases that use them
data="$here/data"
tones() { python3 "$here/pcm_tones.py" "$@"; }
# Debian's python, where python3-numpy is installed.
timeline() { /usr/bin/python3 "$here/pcm_timeline.py" "$@"; }
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

# A private sound server with a null sink at 44.1 kHz, kept awake.
start_pulse() {
  e2e_start_pulse -k
  sleep 1
}
# Records the sink's monitor to $E2E_TMP/NAME.pcm. A sink renders ahead of the clock (by seconds
# when idle): sound that starts before the recorder is connected can be missed.
record() {
  parec -d null.monitor --format=s16le --channels=2 --rate=44100 >"$E2E_TMP/$1.pcm" &
  E2E_PIDS+=($!)
  e2e_wait 10 "the recorder" recording
}
recording() { [[ -n "$(pactl list short source-outputs)" ]]; }
# White noise, so that a stretch of sound can be found in the track by cross-correlation.
noise() { # SECONDS NAME
  sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/$2.wav" synth "$1" whitenoise vol 0.5 2>/dev/null
  lame --quiet -b 192 "$E2E_TMP/$2.wav" "$E2E_TMP/$2.mp3"
  mpg123 -q -s "$E2E_TMP/$2.mp3" >"$E2E_TMP/$2.ref"
}
# The transport panel's buttons, in the window's top left corner.
click_button() { # play | pause | stop
  local x
  case $1 in play) x=14 ;; pause) x=40 ;; stop) x=66 ;; esac
  xdotool mousemove --window "$(e2e_window Varnola)" "$x" 27 click 1
}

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

# A library gathered over years: a folder and tracks whose names are no UTF-8.
names_library() {
  lib="$E2E_TMP/"$'Bad\xff\xfeFolder'
  mkdir -p "$lib" "$E2E_TMP/"$'M\xc3\xbasica'
  cp "$data/tone440.mp3" "$lib/"$'song\xff\xfe.mp3'
  cp "$data/tone880.mp3" "$E2E_TMP/"$'M\xc3\xbasica/Canci\xc3\xb3n.mp3'
}

case_names_track() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  names_library
  e2e_start_player "$lib/"$'song\xff\xfe.mp3'
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track's sound in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box beside the window"
}

case_names_browser() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  names_library
  # Started in that folder: the lists show it, its one track the first row of the file list.
  pushd "$lib" >/dev/null
  e2e_start_player
  popd >/dev/null
  e2e_wait 20 "the main window" e2e_has_window Varnola
  local win
  win=$(e2e_window Varnola)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The file list spans the right 63 % of the window from 12.6 % of its height down.
  xdotool mousemove --sync $((X + WIDTH * 6 / 10)) $((Y + HEIGHT * 126 / 1000 + 8)) click --repeat 2 --delay 80 1
  e2e_wait 20 "the track's sound in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box beside the window"
}

case_names_playlist() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/pcm.fifo"
  mkfifo "$SDL_DISKAUDIOFILE"
  cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_TMP/out.pcm" &
  E2E_PIDS+=($!)
  names_library
  # The playlist's own name is no UTF-8 either; its lines: the track's bytes as they stand, then
  # a line written on Windows in Latin-1 with a relative path.
  local list="$E2E_TMP/"$'caf\xe9.m3u'
  printf '%s\r\n%s\r\n' "$lib/"$'song\xff\xfe.mp3' $'M\xfasica\\Canci\xf3n.mp3' >"$list"
  e2e_start_player "$list"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 30 "three tracks in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$E2E_TMP/out.pcm' | grep -q '^440 880 440'"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box beside the window"
}

# Saves the playlist under PATH through the title strip's popup menu and the save dialog.
save_through_menu() {
  local win=$1 path=$2
  # Right click on the title strip (top right of the window).
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --sync $((X + WIDTH * 3 / 4)) $((Y + 10)) click 3
  e2e_wait 10 "the popup menu" sh -c "xdotool search --onlyvisible --class varnola | wc -l | grep -qv '^1$'"
  # From the bottom: About, Help, Save Playlist.
  xdotool key Up Up Up Return
  e2e_wait 20 "the save dialog" sh -c "xdotool search --onlyvisible --name . | xargs -r -n1 xdotool getwindowname | grep -qv '^Varnola$'"
  sleep 0.5
  xdotool type --delay 20 "$path"
  xdotool key Return
}

case_save_playlist() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  save_through_menu "$(e2e_window Varnola)" "$E2E_TMP/saved"
  e2e_wait 20 "the saved playlist" test -s "$E2E_TMP/saved.m3u"
  e2e_wait 10 "the completion message" e2e_has_windows Varnola 2
  local want
  want=$(printf '%s\r\n' "$data/tone440.mp3" | od -An -c)
  [[ "$(od -An -c "$E2E_TMP/saved.m3u")" == "$want" ]] ||
    e2e_fail "saved bytes differ: $(od -c "$E2E_TMP/saved.m3u")"
}

# A playlist holding a name that is no UTF-8 is saved as that name's bytes, and plays again.
case_names_save() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  names_library
  local track="$lib/"$'song\xff\xfe.mp3'
  e2e_start_player "$track"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  save_through_menu "$(e2e_window Varnola)" "$E2E_TMP/saved"
  e2e_wait 20 "the saved playlist" test -s "$E2E_TMP/saved.m3u"
  e2e_wait 10 "the completion message" e2e_has_windows Varnola 2
  [[ "$(od -An -tx1 "$E2E_TMP/saved.m3u")" == "$(printf '%s\r\n' "$track" | od -An -tx1)" ]] ||
    e2e_fail "saved bytes differ: $(od -c "$E2E_TMP/saved.m3u")"
  xdotool key Return # the message box has the focus
  e2e_wait 10 "the message box to close" e2e_has_only_window Varnola
  "$XCLOSE" "$(e2e_window Varnola)"
  e2e_wait 10 "the player to end" e2e_not_running "$E2E_PLAYER"
  rm -f "$SDL_DISKAUDIOFILE"
  e2e_start_player "$E2E_TMP/saved.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track's sound in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box beside the window"
}

# A name with spaces typed without quotes arrives as three arguments, and plays.
case_spaces_unquoted() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  mkdir -p "$E2E_TMP/My Music"
  cp "$data/tone440.mp3" "$E2E_TMP/My Music/song one.mp3"
  pushd "$E2E_TMP" >/dev/null
  # Unquoted, as a user types it: three arguments.
  e2e_start_player My Music/song one.mp3
  popd >/dev/null
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track's sound in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box beside the window"
}

# A playlist whose own name is no UTF-8, saved over through the dialog as the dialog shows its name
# (U+FFFD for the bad byte): its own bytes are written, nothing else appears, and it plays again.
case_names_save_over() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  local folder="$E2E_TMP/lists" list
  mkdir -p "$folder"
  list="$folder/"$'caf\xe9.m3u'
  cp "$data/tone440.mp3" "$folder/one.mp3"
  printf '#EXTM3U\r\n%s\r\n' "$folder/one.mp3" >"$list"
  e2e_start_player "$list"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track's sound in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  save_through_menu "$(e2e_window Varnola)" "$folder/caf"$'\xef\xbf\xbd'".m3u"
  e2e_wait 10 "the completion message" e2e_has_windows Varnola 2
  local text
  text=$(e2e_message_text "$(e2e_other_window "$(e2e_window Varnola)" Varnola)")
  grep -q 'Save Playlist Completed!' <<<"$text" || e2e_fail "the box said: $text"
  [[ "$(od -An -tx1 "$list")" == "$(printf '%s\r\n' "$folder/one.mp3" | od -An -tx1)" ]] ||
    e2e_fail "saved bytes differ: $(od -c "$list")"
  [[ "$(ls -A "$folder" | od -An -tx1)" == "$(printf '%s\n' $'caf\xe9.m3u' one.mp3 | od -An -tx1)" ]] ||
    e2e_fail "the folder holds: $(ls -A "$folder" | od -c)"
  e2e_log "saved over $(od -An -c <<<"$(basename "$list")" | tr -s ' ')"
  xdotool key Return # the message box has the focus
  e2e_wait 10 "the message box to close" e2e_has_only_window Varnola
  "$XCLOSE" "$(e2e_window Varnola)"
  e2e_wait 10 "the player to end" e2e_not_running "$E2E_PLAYER"
  rm -f "$SDL_DISKAUDIOFILE"
  e2e_start_player "$list"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track's sound in the PCM file" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box beside the window"
}

# Saving over a playlist on a full disk: the old file stays as it was and the save says it failed.
case_save_full_disk() {
  export SDL_AUDIODRIVER=dummy
  local full="$E2E_TMP/full"
  mkdir -p "$full"
  if ! e2e_mount_tmpfs "$full" 64k; then
    e2e_log "skipped: no tmpfs can be mounted here"
    exit 77
  fi
  printf '/m/old 1.mp3\r\n/m/old 2.mp3\r\n' >"$full/old.m3u"
  cp "$full/old.m3u" "$E2E_TMP/old.copy"
  dd if=/dev/zero of="$full/filler" bs=1k 2>/dev/null || true
  e2e_log "free on the file system: $(df --output=avail -B1 "$full" | tail -1) bytes"
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  local main box text
  main=$(e2e_window Varnola)
  save_through_menu "$main" "$full/old"
  e2e_wait 20 "a message box" e2e_has_windows Varnola 2
  box=$(e2e_other_window "$main" Varnola)
  text=$(e2e_message_text "$box")
  e2e_log "message box: $(grep -v -- '---' <<<"$text" | tr -s '\n' ' ')"
  grep -q 'Error Saving Playlist!' <<<"$text" || e2e_fail "no save error shown; the box said: $text"
  cmp -s "$full/old.m3u" "$E2E_TMP/old.copy" || e2e_fail "the old playlist changed: $(od -c "$full/old.m3u" | head)"
  [[ "$(ls -A "$full" | tr '\n' ' ')" == "filler old.m3u " ]] || e2e_fail "files left behind: $(ls -A "$full")"
  e2e_log "old.m3u unchanged ($(stat -c %s "$full/old.m3u") bytes)"
}

# Lines that can name no file (10 MB long; 1 MiB of NUL bytes) are skipped; the rest plays, and
# the window answers.
case_huge_lines() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.pcm"
  {
    printf '/'; head -c 10000000 /dev/zero | tr '\0' x; printf '\r\n'
    head -c 1048576 /dev/zero; printf '\r\n%s\r\n' "$data/tone440.mp3"
  } >"$E2E_TMP/huge.m3u"
  e2e_start_player "$E2E_TMP/huge.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the playable item's sound" \
    sh -c "python3 '$here/pcm_tones.py' '$SDL_DISKAUDIOFILE' | grep -q 440"
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box opened"
  local ping
  ping=$("${XPING:?}" "$(e2e_window Varnola)" 1) || e2e_fail "the window went away"
  e2e_log "$ping"
  [[ $ping =~ answered\ [1-9] ]] || e2e_fail "the window does not answer pings"
}

case_bad_file() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_player "$data/notaudio.mp3"
  e2e_wait 20 "an error box beside the main window" e2e_has_windows Varnola 2
  sleep 1
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended on a bad file"
  grep -qx "varnola: cannot play $data/notaudio.mp3: it is not MPEG audio" "$E2E_TMP/player.log" ||
    e2e_fail "the reason is not on standard error"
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
  start_pulse
  record rec
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  # The tone lasts 1.5 s; allow for the server's latency.
  e2e_wait 20 "the track in the recording" \
    sh -c "python3 '$here/pcm_tones.py' '$E2E_TMP/rec.pcm' | grep -q 440"
}

# The sound server takes only UTF-8 text: the stream of a track whose name is none still plays.
case_names_pulseaudio() {
  start_pulse
  record rec
  names_library
  e2e_start_player "$lib/"$'song\xff\xfe.mp3'
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the player's stream" sh -c "pactl list sink-inputs | grep -q 'application.name = \"Varnola\"'"
  pactl list sink-inputs >"$E2E_TMP/inputs.txt"
  grep -qF "media.name = \"song"$'\xef\xbf\xbd\xef\xbf\xbd'"\"" "$E2E_TMP/inputs.txt" ||
    e2e_fail "the stream's name: $(grep media.name "$E2E_TMP/inputs.txt")"
  e2e_wait 20 "the track in the recording" \
    sh -c "python3 '$here/pcm_tones.py' '$E2E_TMP/rec.pcm' | grep -q 440"
}

# The silence between two playlist tracks is the 300 ms advance and little more; the first
# track starts at the volume bar's level, not louder.
case_transitions() {
  start_pulse
  record rec
  printf '%s\r\n%s\r\n' "$data/tone440.mp3" "$data/tone880.mp3" >"$E2E_TMP/two.m3u"
  e2e_start_player "$E2E_TMP/two.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  # The stream says whose it is and what it plays, at the bar's level (-12.5 dB).
  e2e_wait 20 "the player's stream" sh -c "pactl list sink-inputs | grep -q 'application.name = \"Varnola\"'"
  pactl list sink-inputs >"$E2E_TMP/inputs.txt"
  local want
  for want in 'application.icon_name = "varnola"' 'media.role = "music"' 'media.name = "tone440"' '/ -12.50 dB'; do
    grep -qF "$want" "$E2E_TMP/inputs.txt" || e2e_fail "the stream lacks $want: $(cat "$E2E_TMP/inputs.txt")"
  done
  e2e_wait 30 "both tracks in the recording" timeline heard "$E2E_TMP/rec.pcm" 2.5 2
  local gap level
  gap=$(timeline gap "$E2E_TMP/rec.pcm")
  level=$(timeline level "$E2E_TMP/rec.pcm")
  e2e_log "silence between the tracks: $gap ms; first 150 ms at $level of the middle's level"
  within "$gap" 290 360 || e2e_fail "the silence between the tracks is $gap ms (300 to 360 wanted)"
  within "$level" 0.9 1.1 || e2e_fail "the first 150 ms are at $level of the middle's level"
}

# Play after Pause goes on at the sample where the sound stopped.
case_pause_resume() {
  start_pulse
  noise 6 noise
  record rec
  e2e_start_player "$E2E_TMP/noise.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "a second of the track" timeline heard "$E2E_TMP/rec.pcm" 1
  click_button pause
  sleep 0.8
  click_button play
  e2e_wait 20 "the track going on after the pause" timeline heard "$E2E_TMP/rec.pcm" 2 2
  local jump
  jump=$(timeline resume "$E2E_TMP/rec.pcm" "$E2E_TMP/noise.ref")
  e2e_log "Play after Pause went on $jump"
  within "${jump%% *}" -10 10 || e2e_fail "Play after Pause went on $jump ms from where the sound stopped"
}

# A private sound server for the fault cases, with null sinks named SINK... (each kept awake).
# Its socket for the player opens only with open_server, which prints the time: the test's own
# recorders and streams use a socket of their own (tpactl, tpa), so they are connected first.
# Under E2E_SOUND=pipewire, PipeWire's PulseAudio server, where one socket serves the player and
# the test alike.
fault_pulse() { # SINK...
  if [[ ${E2E_SOUND:-} == pipewire ]]; then
    e2e_start_pipewire "$@"
  else
    e2e_start_pulse -k -s "$E2E_TMP/test.sock" "$@"
  fi
  sleep 0.5
}
tpa() { e2e_pa "$@"; }
tpactl() { tpa pactl "$@"; }
open_server() {
  if [[ ${E2E_SOUND:-} == pipewire ]]; then echo "$E2E_PIPEWIRE_UP"; return; fi
  e2e_open_pulse
}
# The monitor of SINK to NAME.pcm, the arrival time of its bytes to NAME.times.
record_sink() { # NAME SINK
  mkfifo "$E2E_TMP/$1.fifo"
  timeline stamp "$E2E_TMP/$1.pcm" "$E2E_TMP/$1.times" <"$E2E_TMP/$1.fifo" &
  E2E_PIDS+=($!)
  PULSE_SERVER=$E2E_PULSE_OWN parec -d "$2.monitor" --format=s16le --channels=2 --rate=44100 --latency-msec=10 >"$E2E_TMP/$1.fifo" &
  E2E_PIDS+=($!)
  e2e_wait 10 "the recorder" test -s "$E2E_TMP/$1.times"
}
heard_in() { timeline heard "$E2E_TMP/$1.pcm" "${@:2}"; }
stop_server() {
  if [[ ${E2E_SOUND:-} == pipewire ]]; then
    e2e_stop_pipewire
    return
  fi
  e2e_stop_pulse
  e2e_wait 10 "the old server to end" sh -c '! pulseaudio --check'
}
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", 1000 * (b - a) }'; }
varnola_lines() { grep -c "^varnola: " "$E2E_TMP/player.log" || true; }
no_message_box() {
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "a message box appeared"
  ! grep -q "cannot play" "$E2E_TMP/player.log" || e2e_fail "an error was reported: $(cat "$E2E_TMP/player.log")"
}
playing_noise() { # starts the player on 20 s of noise and waits for 2 s of it in the recording rec
  noise 20 long
  record_sink rec null
  e2e_start_player "$E2E_TMP/long.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track in the recording" heard_in rec 2
}

# The sound server restarted under a playing track (as on every update of it): the sound is back
# by itself, where it stopped, with one line on standard error and no message.
case_server_restarted() {
  fault_pulse null
  open_server >/dev/null
  playing_noise
  stop_server
  sleep 1
  fault_pulse null
  record_sink rec2 null
  local back heard delay jump
  back=$(open_server)
  e2e_wait 10 "the track again on the new server" heard_in rec2 1
  heard=$(timeline first "$E2E_TMP/rec2.pcm" "$E2E_TMP/rec2.times")
  delay=$(ms_between "$back" "$heard")
  jump=$(timeline across "$E2E_TMP/rec.pcm" "$E2E_TMP/rec2.pcm" "$E2E_TMP/long.ref")
  e2e_log "sound back $delay ms after the server; it went on $jump"
  sleep 0.5
  no_message_box
  grep -q "^varnola: sound: the sound server (PulseAudio) went away" "$E2E_TMP/player.log" ||
    e2e_fail "no line on standard error naming the sound server"
  (($(varnola_lines) == 1)) || e2e_fail "not one line on standard error: $(cat "$E2E_TMP/player.log")"
  # Under PipeWire 0.3.65 the last position its server told runs ahead of the recording when it
  # ends (by 0.05 to 1 s here), and its stream is linked only after WirePlumber comes: logged only.
  [[ ${E2E_SOUND:-} != pipewire ]] || return 0
  ((delay <= 2000)) || e2e_fail "the sound came back $delay ms after the server"
  within "${jump%% *}" -300 300 || e2e_fail "the track went on $jump ms from where the sound stopped"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
}

# Paused when the server restarts: still paused and silent, and Play goes on where it paused.
case_server_restarted_paused() {
  fault_pulse null
  open_server >/dev/null
  playing_noise
  click_button pause
  sleep 0.5
  stop_server
  sleep 1
  fault_pulse null
  record_sink rec2 null
  open_server >/dev/null
  sleep 3
  ! heard_in rec2 0.01 || e2e_fail "the paused player sounded after the restart"
  no_message_box
  click_button play
  e2e_wait 10 "the track going on after Play" heard_in rec2 1
  local jump
  jump=$(timeline across "$E2E_TMP/rec.pcm" "$E2E_TMP/rec2.pcm" "$E2E_TMP/long.ref")
  e2e_log "Play after the restart went on $jump"
  within "${jump%% *}" -50 50 || e2e_fail "Play went on $jump ms from where the sound stopped"
}

# No server comes back: one message naming it; once a server runs again, Play goes on where the
# sound stopped.
case_server_killed() {
  fault_pulse null
  open_server >/dev/null
  playing_noise
  stop_server
  e2e_wait 30 "an error box beside the main window" e2e_has_windows Varnola 2
  sleep 1
  (($(e2e_window_count Varnola) == 2)) || e2e_fail "not exactly one error box"
  grep -q "the sound server (PulseAudio) went away" "$E2E_TMP/player.log" ||
    e2e_fail "no line on standard error naming the sound server"
  xdotool key Return
  e2e_wait 10 "the error box to close" main_window_alone
  fault_pulse null
  record_sink rec2 null
  open_server >/dev/null
  click_button play
  e2e_wait 20 "the track again on the new server" heard_in rec2 1
  local jump
  jump=$(timeline across "$E2E_TMP/rec.pcm" "$E2E_TMP/rec2.pcm" "$E2E_TMP/long.ref")
  e2e_log "Play after the lost server went on $jump"
  within "${jump%% *}" -300 300 || e2e_fail "Play went on $jump ms from where the sound stopped"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
}

# The sink in use removed (headphones unplugged): the server moves the stream to the other sink,
# where the sound goes on at the same volume.
case_sink_removed() {
  fault_pulse one two
  tpactl set-default-sink one
  open_server >/dev/null
  noise 20 long
  record_sink a one
  record_sink b two
  e2e_start_player "$E2E_TMP/long.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the track on the first sink" heard_in a 2
  local removed gap jump
  removed=$(date +%s.%N)
  tpactl unload-module "$(tpactl list short modules | awk '/sink_name=one/ { print $1 }')"
  e2e_wait 10 "the track on the other sink" heard_in b 1
  # The server moved the first recorder to the other sink's monitor as well.
  timeline cut "$E2E_TMP/a.pcm" "$E2E_TMP/a.times" "$removed" "$E2E_TMP/before"
  gap=$(ms_between "$(timeline last "$E2E_TMP/before.pcm" "$E2E_TMP/before.times")" "$(timeline first "$E2E_TMP/b.pcm" "$E2E_TMP/b.times")")
  jump=$(timeline across "$E2E_TMP/before.pcm" "$E2E_TMP/b.pcm" "$E2E_TMP/long.ref")
  e2e_log "the sound moved to the other sink after $gap ms; it went on $jump"
  sleep 0.5
  no_message_box
  tpactl list sink-inputs | grep -A30 'application.name = "Varnola"' >/dev/null ||
    e2e_fail "the stream is gone"
  pactl list sink-inputs | grep -qF '/ -12.50 dB' || e2e_fail "the stream's volume changed: $(pactl list sink-inputs)"
  # PipeWire 0.3.65 runs the stream on its dummy driver until WirePlumber links it to the other
  # sink, about half a second later: what plays meanwhile is lost there. Logged, not held to.
  [[ ${E2E_SOUND:-} != pipewire ]] || return 0
  ((gap <= 250)) || e2e_fail "the sound was gone $gap ms"
  within "${jump%% *}" -250 250 || e2e_fail "the track went on $jump ms from where the sound stopped"
}

# The sink suspended and resumed under the track: nothing skipped or repeated, no message.
case_sink_suspended() {
  fault_pulse null
  open_server >/dev/null
  playing_noise
  tpactl suspend-sink null 1
  sleep 1
  tpactl suspend-sink null 0
  if [[ ${E2E_SOUND:-} == pipewire ]]; then
    # PipeWire 0.3.65 leaves a recorder of the monitor silent after a suspend (paplay's sound as
    # well); a new one hears the track go on, but where it went on cannot be told.
    record_sink rec2 null
    e2e_wait 10 "the track going on" heard_in rec2 1
    no_message_box
    return
  fi
  e2e_wait 10 "the track going on" heard_in rec 4
  local jumps
  jumps=$(timeline continuity "$E2E_TMP/rec.pcm" "$E2E_TMP/long.ref")
  e2e_log "largest jump in the track and the net one: $jumps ms"
  no_message_box
  within "${jumps%% *}" -50 50 || e2e_fail "the track jumped ${jumps%% *} ms across the suspend"
}

# The position told (MPRIS, as the window's time display) moves with the sound from the first
# sample after a seek, a track change and a resume: 5 s of polls every 100 ms against the recording.
poll_position() { # SECONDS FILE
  local until=$(($(date +%s%N) + $1 * 1000000000)) t0 t1 p
  while (($(date +%s%N) < until)); do
    t0=$(date +%s.%N)
    p=$(mpris_get Position)
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" -v p="$p" 'BEGIN { printf "%.6f %.6f %.6f\n", a, b, p / 1e6 }' >>"$2"
    sleep 0.1
  done
}
case_position_follows() {
  e2e_start_bus
  fault_pulse null
  open_server >/dev/null
  noise 20 one
  noise 20 two
  printf '%s\r\n' "$E2E_TMP/one.mp3" "$E2E_TMP/two.mp3" >"$E2E_TMP/two.m3u"
  record_sink rec null
  e2e_start_player "$E2E_TMP/two.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  e2e_wait 20 "the player's name on the bus" mpris_on_bus
  e2e_wait 20 "the track in the recording" heard_in rec 1
  local what result worst
  mpris_call Seek int64:3000000
  poll_position 5 "$E2E_TMP/seek.polls"
  mpris_call Pause
  sleep 0.5
  mpris_call Play
  poll_position 5 "$E2E_TMP/resume.polls"
  mpris_call Next
  poll_position 5 "$E2E_TMP/next.polls"
  for what in seek:one resume:one next:two; do
    result=$(timeline follow "$E2E_TMP/rec.pcm" "$E2E_TMP/rec.times" "$E2E_TMP/${what#*:}.ref" "$E2E_TMP/${what%:*}.polls")
    e2e_log "after ${what%:*}: position told against the sound (ms): largest outside the question's time, median at its middle; polls: $result"
    worst=${result%% *}
    within "$worst" -50 50 || e2e_fail "after ${what%:*} the position was $worst ms off the sound"
  done
}
# The same faults under PipeWire's PulseAudio server.
case_pipewire_server_restarted() { E2E_SOUND=pipewire case_server_restarted; }
case_pipewire_server_restarted_paused() { E2E_SOUND=pipewire case_server_restarted_paused; }
case_pipewire_sink_removed() { E2E_SOUND=pipewire case_sink_removed; }
case_pipewire_sink_suspended() { E2E_SOUND=pipewire case_sink_suspended; }
case_pipewire_position_follows() { E2E_SOUND=pipewire case_position_follows; }
main_window_alone() { (($(e2e_window_count Varnola) == 1)); }

# Pixels of a length in twips, as the window lays them out (its client area is 7080 twips wide).
px() { python3 -c "print(round($1 * $2 / 7080))"; }

# Opens the help window with the "?" button (20, 2380 twips in the client area).
open_help() {
  local win=$1 x y w h
  read -r x y w h <<<"$(e2e_geometry "$win")"
  xdotool mousemove --sync $((x + $(px 130 "$w"))) $((y + $(px 2490 "$w"))) click 1
  e2e_wait 10 "the help window" e2e_has_window "Varnola Help"
}

case_wm_layout() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_wm
  "${XWATCH:?}" >"$E2E_TMP/frames.log" &
  E2E_PIDS+=($!)
  e2e_start_player
  e2e_wait 20 "the main window" e2e_has_window Varnola
  local win frame x y w h cw
  win=$(e2e_window Varnola)
  e2e_wait 10 "the window manager's frame" e2e_framed "$win"
  frame=$(e2e_frame_of "$win")
  cw=$(e2e_geometry "$win" | cut -d' ' -f3)
  # Centred by its outer size, 600 twips above the middle of the 1024 x 768 screen.
  centred() {
    read -r x y w h <<<"$(e2e_geometry "$frame")"
    ((x == (1024 - w) / 2 && y == (768 - h) / 2 - $(px 600 "$cw")))
  }
  e2e_wait 10 "the main window centred by its frame" centred ||
    e2e_fail "frame at $x,$y, ${w}x$h: not centred"
  e2e_log "main window frame ${w}x$h at $x,$y"

  # The help window's outer heights: 324 twips at the start of the opening (the bare title bar),
  # 2944 at its end.
  open_help "$win"
  local help hframe start end decor
  help=$(e2e_window "Varnola Help")
  hframe=$(e2e_frame_of "$help")
  end=$(px 2944 "$cw")
  start=$(px 324 "$cw")
  e2e_wait 20 "the help window open" sh -c "xwininfo -id $hframe | grep -q 'Height: $end\$'"
  decor=$(($(e2e_geometry "$hframe" | cut -d' ' -f4) - $(e2e_geometry "$help" | cut -d' ' -f4)))
  # Centred by the outer size of the collapsed window (its designed 30 twips of client area and
  # the frame), 1300 twips above the middle.
  local hx hy hw hh
  read -r hx hy hw hh <<<"$(e2e_geometry "$hframe")"
  e2e_log "help window frame ${hw}x$hh at $hx,$hy"
  ((hx == (1024 - hw) / 2)) || e2e_fail "help window at x $hx, not $(((1024 - hw) / 2))"
  ((hy == (768 - decor - $(px 30 "$cw")) / 2 - $(px 1300 "$cw"))) ||
    e2e_fail "help window at y $hy, not $(((768 - decor - $(px 30 "$cw")) / 2 - $(px 1300 "$cw")))"
  local heights low high
  heights=$(awk -v f="$hframe" '$1 == f && $2 > 1 {print $3}' "$E2E_TMP/frames.log" | sort -n)
  low=$(head -1 <<<"$heights")
  high=$(tail -1 <<<"$heights")
  e2e_log "help window outer heights $low to $high px, frame $decor px"
  ((high == end)) || e2e_fail "the help window opened to $high px, not $end"
  # The window manager frames the window while the first steps run, so the lowest height it
  # records can be one step (about 1.3 px) above the start.
  ((low == start || low - decor <= 2)) || e2e_fail "the opening started at $low px, not $start"
  ((low - decor <= 2)) || e2e_fail "the opening started with $((low - decor)) px of client area"
  "$XCLOSE" "$help"
  e2e_wait 20 "the help window to close" sh -c "! xdotool search --onlyvisible --name '^Varnola Help\$' | grep -q ."

  # The about box, centred by its outer size. From the bottom of the title strip's popup: About.
  local ax ay aw ah about
  read -r x y w h <<<"$(e2e_geometry "$win")"
  xdotool mousemove --sync $((x + w * 3 / 4)) $((y + 10)) click 3
  e2e_wait 10 "the popup menu" sh -c "xdotool search --onlyvisible --class varnola | wc -l | grep -qv '^1$'"
  sleep 0.3
  xdotool key Up Return
  e2e_wait 10 "the about box" e2e_has_window "About Varnola"
  about=$(e2e_window "About Varnola")
  e2e_wait 10 "the about box's frame" e2e_framed "$about"
  centred_about() {
    read -r ax ay aw ah <<<"$(e2e_geometry "$(e2e_frame_of "$about")")"
    ((ax == (1024 - aw) / 2 && ay == (768 - ah) / 2))
  }
  e2e_wait 10 "the about box centred by its frame" centred_about ||
    e2e_fail "about box frame at $ax,$ay, ${aw}x$ah: not centred"
  e2e_log "about box frame ${aw}x$ah at $ax,$ay"
  xdotool key Escape
  e2e_wait 10 "the about box to close" e2e_has_only_window Varnola

  # Started with a playlist, the window stands where any other start puts it: centred by its
  # height at start, before the panel grew.
  local x0 y0 w0 h0
  read -r x0 y0 w0 h0 <<<"$(e2e_geometry "$frame")"
  "$XCLOSE" "$win"
  e2e_wait 10 "the player to end" e2e_not_running "$E2E_PLAYER"
  printf '%s\r\n' "$data/tone440.mp3" >"$E2E_TMP/one.m3u"
  e2e_start_player "$E2E_TMP/one.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  win=$(e2e_window Varnola)
  e2e_wait 10 "the window manager's frame" e2e_framed "$win"
  frame=$(e2e_frame_of "$win")
  grown() {
    read -r x y w h <<<"$(e2e_geometry "$frame")"
    ((h == h0 + $(px 1230 "$cw")))
  }
  e2e_wait 20 "the playlist panel open" grown || e2e_fail "frame ${w}x$h, not $((h0 + $(px 1230 "$cw"))) high"
  sleep 0.5
  read -r x y w h <<<"$(e2e_geometry "$frame")"
  e2e_log "started with a playlist: frame ${w}x$h at $x,$y"
  ((x == x0 && y == y0)) || e2e_fail "started with a playlist at $x,$y, not $x0,$y0"
}

case_wm_close_with_help() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_wm
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  local win
  win=$(e2e_window Varnola)
  e2e_wait 10 "the window manager's frame" e2e_framed "$win"
  open_help "$win"
  "$XCLOSE" "$win"
  e2e_wait 10 "the process to end" e2e_not_running "$E2E_PLAYER"
  wait "$E2E_PLAYER" || e2e_fail "the player exited with $?"
}

case_dark_theme() {
  export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
  e2e_start_player "$data/tone440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  sleep 1
  local win shot w ratio bg fg lum
  win=$(e2e_window Varnola)
  shot="$E2E_OUT/dark_theme.png"
  import -window "$win" "$shot"
  w=$(e2e_geometry "$win" | cut -d' ' -f3)
  # The transport panel shows the theme's window colour: dark, or the theme did not apply.
  read -r ratio bg fg lum <<<"$(python3 "$here/contrast.py" "$shot" 0 0 "$(px 2625 "$w")" "$(px 1080 "$w")")"
  python3 -c "import sys; sys.exit(0 if $lum < 0.1 else 1)" ||
    e2e_fail "the dark theme did not apply (window colour $bg)"
  # The title strip inside its border: cyan on a dark strip, as designed.
  read -r ratio bg fg lum <<<"$(python3 "$here/contrast.py" "$shot" $(($(px 2640 "$w") + 1)) 1 \
                                   $(($(px 4440 "$w") - 2)) $(($(px 355 "$w") - 2)))"
  e2e_log "title strip: $fg on $bg, $ratio:1"
  python3 -c "import sys; sys.exit(0 if $ratio >= 4.5 else 1)" || e2e_fail "title strip contrast $ratio:1"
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
  e2e_wait 10 "Volume 0.5 read back as the bar's middle" mpris_is Volume 0.5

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

# A long tone, so that only an action can bring the next track within its time.
long_tone() { # SECONDS HZ NAME
  sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/$3.wav" synth "$1" sine "$2" vol 0.5 2>/dev/null
  lame --quiet -b 128 "$E2E_TMP/$3.wav" "$E2E_TMP/$3.mp3"
}

# A screen reader's view through AT-SPI, on a private accessibility bus.
case_atspi() {
  [[ -x /usr/libexec/at-spi-bus-launcher ]] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { e2e_log "SKIP: no AT-SPI (at-spi2-core, python3-pyatspi)"; exit 77; }
  e2e_start_bus
  /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$E2E_TMP/a11y.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait 20 "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress || { cat "$E2E_TMP/a11y.log" >&2; e2e_log "SKIP: the accessibility bus did not start"; exit 77; }
  # The registry starts on the first look; a player that comes up before it can miss being listed.
  e2e_wait 20 "the accessibility registry" /usr/bin/python3 -c "import pyatspi; pyatspi.Registry.getDesktop(0)"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/pcm.fifo"
  mkfifo "$SDL_DISKAUDIOFILE"
  cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_TMP/out.pcm" &
  E2E_PIDS+=($!)
  long_tone 60 440 Long440
  printf '%s\r\n%s\r\n' "$E2E_TMP/Long440.mp3" "$data/tone880.mp3" >"$E2E_TMP/two.m3u"
  e2e_start_player "$E2E_TMP/two.m3u"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  # Each look in a new process: a client caches the desktop's applications from its first look.
  e2e_wait 30 "the player on the accessibility bus" /usr/bin/python3 -c \
    "import pyatspi, sys; sys.exit(not any(a and a.name == 'Varnola' for a in pyatspi.Registry.getDesktop(0)))"
  /usr/bin/python3 "$here/atspi.py" || e2e_fail "what the screen reader found"
  # The row's action played the second track, long before the first could have ended.
  e2e_wait 20 "the second track's sound" sh -c "python3 '$here/pcm_tones.py' '$E2E_TMP/out.pcm' | grep -q '^440 880'"
}

# Keys alone, under a window manager: Esc closes help; Space on Pause pauses, and the next Space
# plays on (the focus went to Play, not to Stop).
case_keyboard() {
  export SDL_AUDIODRIVER=dummy
  e2e_start_wm
  e2e_start_bus
  long_tone 60 440 Long440
  e2e_start_player "$E2E_TMP/Long440.mp3"
  e2e_wait 20 "the main window" e2e_has_window Varnola
  local win
  win=$(e2e_window Varnola)
  e2e_wait 10 "the window manager's frame" e2e_framed "$win"
  xdotool windowactivate --sync "$win"
  e2e_wait 20 "PlaybackStatus Playing" mpris_is PlaybackStatus Playing
  # The first Tab stop that takes the focus has it at start: Pause, while the track plays. F1
  # there opens help; Esc closes it, and the focus is back on Pause.
  xdotool key F1
  e2e_wait 10 "the help window" e2e_has_window "Varnola Help"
  sleep 1
  xdotool key Escape
  e2e_wait 10 "the help window to close" sh -c "! xdotool search --onlyvisible --name '^Varnola Help\$'"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
  xdotool windowactivate --sync "$win"
  xdotool key space
  e2e_wait 10 "PlaybackStatus Paused" mpris_is PlaybackStatus Paused
  sleep 0.5
  xdotool key space
  e2e_wait 10 "PlaybackStatus Playing again" mpris_is PlaybackStatus Playing
  sleep 0.5
  mpris_is PlaybackStatus Playing || e2e_fail "the second Space did not play on"
}

# A folder that does not answer: a FUSE mount at $slow (inside the plain folder $E2E_TMP/plain)
# whose listings and file reads sleep 30 s, as a network mount whose server has gone. Skips where
# FUSE cannot be used. Debian's python, where python3-fusepy is installed.
slow_folder() {
  [[ -c /dev/fuse ]] || { e2e_log "skipped: no /dev/fuse"; exit 77; }
  /usr/bin/python3 -c 'import fusepy' 2>/dev/null || { e2e_log "skipped: no python3-fusepy"; exit 77; }
  slow="$E2E_TMP/plain/slow"
  mkdir -p "$slow"
  /usr/bin/python3 "$here/slow_folder.py" "$slow" 30 >"$E2E_TMP/fuse.log" 2>&1 &
  fuse_pid=$!
  E2E_PIDS+=($fuse_pid)
  E2E_MOUNTS+=("$slow")
  local i
  for i in $(seq 50); do mountpoint -q "$slow" && return 0; sleep 0.1; done
  sed 's/^/  fuse: /' "$E2E_TMP/fuse.log" >&2
  e2e_log "skipped: the FUSE folder could not be mounted"
  exit 77
}

# Ended at once (stopped politely it would first wait out the listings that sleep): the listing
# still out then fails, and that late answer must be dropped like any other.
end_slow_folder() {
  { kill -KILL "$fuse_pid" && wait "$fuse_pid"; } 2>/dev/null || true
  sleep 1
  (($(e2e_window_count Varnola) == 1)) || e2e_fail "the late answer showed a message"
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
}

# Pings the main window until stop_pinging; the longest answer goes to the log.
start_pinging() {
  "${XPING:?}" "$1" 60 >"$E2E_TMP/ping" &
  pinger=$!
  E2E_PIDS+=($pinger)
}
stop_pinging() {
  kill -TERM "$pinger"
  wait "$pinger" || e2e_fail "the window went away"
  local ping
  ping=$(cat "$E2E_TMP/ping")
  e2e_log "while the folder hung: $ping"
  [[ $ping =~ answered\ [1-9] ]] || e2e_fail "the window did not answer pings"
  # Held for the folder's 30 s it would be; any stall of a second is a fault.
  [[ $ping =~ longest\ ([0-9]+) ]] && ((BASH_REMATCH[1] < 1000)) || e2e_fail "the window stopped answering"
}

# The message box beside the main window says text.
expect_message() {
  e2e_wait 10 "a message box" e2e_has_windows Varnola 2
  local box text
  box=$(e2e_other_window "$1" Varnola)
  text=$(e2e_message_text "$box")
  [[ $text == *"$2"* ]] || e2e_fail "the message says '$text', not '$2'"
  xdotool key Return # the message box has the focus
  e2e_wait 10 "the message box to close" e2e_has_only_window Varnola
}

# Seconds since start (a date +%s.%N), to a tenth.
since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

# Started in a folder that does not answer: the window shows at once with empty lists, says after
# 2 s that the folder does not answer, and answers F1 in the folder list while the folder still
# hangs.
case_slow_start() {
  export SDL_AUDIODRIVER=dummy
  slow_folder
  local start win x y w h
  start=$(date +%s.%N)
  pushd "$slow" >/dev/null
  e2e_start_player
  popd >/dev/null
  e2e_wait 10 "the main window" e2e_has_window Varnola
  e2e_log "window shown after $(since "$start") s"
  win=$(e2e_window Varnola)
  start_pinging "$win"
  expect_message "$win" "does not answer"
  e2e_log "message after $(since "$start") s"
  # F1 in the folder list, once a click there has given the window the focus.
  read -r x y w h <<<"$(e2e_geometry "$win")"
  xdotool mousemove --sync $((x + $(px 1320 "$w"))) $((y + $(px 2200 "$w"))) click 1
  e2e_wait 5 "the focus" sh -c "[ \"\$(xdotool getwindowfocus)\" = $win ]"
  xdotool key F1
  e2e_wait 10 "the help window" e2e_has_window "Varnola Help"
  e2e_log "help open after $(since "$start") s"
  stop_pinging
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
  end_slow_folder
}

# A double-click on a folder that does not answer: the lists stay on the folder shown, and after
# 2 s the message.
case_slow_folder() {
  export SDL_AUDIODRIVER=dummy
  slow_folder
  mkdir -p "$E2E_TMP/plain/zz"
  pushd "$E2E_TMP/plain" >/dev/null
  e2e_start_player
  popd >/dev/null
  e2e_wait 10 "the main window" e2e_has_window Varnola
  local win x y w h row start
  win=$(e2e_window Varnola)
  start_pinging "$win"
  read -r x y w h <<<"$(e2e_geometry "$win")"
  # The open folder is the folder list's top row and "slow" the row under it.
  row=$(px 240 "$w")
  xdotool mousemove --sync $((x + $(px 600 "$w"))) $((y + $(px 1590 "$w") + row * 3 / 2)) click --repeat 2 --delay 80 1
  start=$(date +%s.%N)
  expect_message "$win" "does not answer"
  e2e_log "message after $(since "$start") s"
  stop_pinging
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
  end_slow_folder
}

# A playlist on a mount that does not answer, named on the command line: the window shows and
# answers, and after 2 s says "Error Opening Playlist!".
case_slow_playlist() {
  export SDL_AUDIODRIVER=dummy
  slow_folder
  local start win
  start=$(date +%s.%N)
  e2e_start_player "$slow/list.m3u"
  e2e_wait 10 "the main window" e2e_has_window Varnola
  e2e_log "window shown after $(since "$start") s"
  win=$(e2e_window Varnola)
  start_pinging "$win"
  expect_message "$win" "Error Opening Playlist!"
  e2e_log "message after $(since "$start") s"
  stop_pinging
  e2e_running "$E2E_PLAYER" || e2e_fail "the player ended"
  end_slow_folder
}

e2e_start_x
"case_$E2E_NAME"
e2e_log "passed"
