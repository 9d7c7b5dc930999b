#!/usr/bin/env bash
# --help and --version as a user runs them: the text on standard output, nothing on standard
# error, exit 0, and no display, window, lock or settings file involved.
# Usage: info_options.sh VARNOLA VERSION
set -euo pipefail
varnola=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAILED: $*" >&2; exit 1; }

printf 'Varnola %s\n' "$version" >"$tmp/version.want"
for arg in --version -V --help -h; do
  status=0
  timeout 20 "$varnola" "$arg" >"$tmp/out" 2>"$tmp/err" || status=$?
  ((status == 0)) || fail "$arg: exit status $status, standard error: $(cat "$tmp/err")"
  [[ ! -s "$tmp/err" ]] || fail "$arg wrote to standard error: $(cat "$tmp/err")"
  case $arg in
    --version | -V)
      cmp -s "$tmp/out" "$tmp/version.want" || fail "$arg printed: $(od -c "$tmp/out")" ;;
    *)
      [[ "$(head -1 "$tmp/out")" == "Usage: varnola [FILE]" ]] || fail "$arg printed: $(cat "$tmp/out")"
      for word in --help --version FILE .mp3 .m3u "one Varnola runs at a time" "varnola(1)"; do
        grep -qF -- "$word" "$tmp/out" || fail "$arg: no \"$word\" in the usage"
      done ;;
  esac
  [[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ]] || fail "$arg left files in the runtime folder: $(ls -A "$XDG_RUNTIME_DIR")"
  [[ ! -e "$XDG_CONFIG_HOME" ]] || fail "$arg wrote settings"
  echo "ok: varnola $arg"
done

# GNU convention: a failed write of the text is an error.
if [[ -w /dev/full ]]; then
  status=0
  "$varnola" --version >/dev/full 2>/dev/null || status=$?
  ((status == 1)) || fail "--version into a full device: exit status $status"
  echo "ok: a failed write exits 1"
fi
