#!/usr/bin/env bash
# End-to-end tests: the installed player in a private X server, driven as a user would.
# Usage: e2e.sh CASE   (VARNOLA names the binary, XCLOSE the window-closing helper)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
E2E_NAME=$1
source "$here/lib.sh"
: "${VARNOLA:?}" "${XCLOSE:?}" "${XWATCH:?}"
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
  "$XWATCH" >"$E2E_TMP/frames.log" &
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
  local heights low high
  heights=$(awk -v f="$hframe" '$1 == f && $2 > 1 {print $3}' "$E2E_TMP/frames.log" | sort -n)
  low=$(head -1 <<<"$heights")
  high=$(tail -1 <<<"$heights")
  e2e_log "help window outer heights $low to $high px, frame $decor px"
  ((high == end)) || e2e_fail "the help window opened to $high px, not $end"
  ((low == start || low == decor + 1)) || e2e_fail "the opening started at $low px, not $start"
  ((low - decor <= 1)) || e2e_fail "the opening started with $((low - decor)) px of client area"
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

e2e_start_x
"case_$E2E_NAME"
e2e_log "passed"
