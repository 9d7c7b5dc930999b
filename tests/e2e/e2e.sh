#!/usr/bin/env bash
# End-to-end tests: the installed player in a private X server, driven as a user would.
# Usage: e2e.sh CASE   (VARNOLA names the binary, XCLOSE the window-closing helper)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
E2E_NAME=$1
source "$here/lib.sh"
: "${VARNOLA:?}" "${XCLOSE:?}"   # and XPING, the ping helper, for the cases that use it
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

e2e_start_x
"case_$E2E_NAME"
e2e_log "passed"
