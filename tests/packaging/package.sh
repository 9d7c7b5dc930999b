#!/usr/bin/env bash
# The Debian package: built with cpack from the build folder, its dependencies complete (every
# library the program links or loads at run time, and what Qt needs beside it), its files in
# place; then, as root, installed with apt-get, started with a track in a private X server, heard
# in the PCM file, and purged again on every path.
# Usage: package.sh BUILD_DIR VERSION XCLOSE
set -euo pipefail
build=$1 version=$2 xclose=$3
here=$(cd "$(dirname "$0")" && pwd)
out="$build/package-test"
log() { echo "[package] $*" >&2; }
fail() { log "FAILED: $*"; exit 1; }
trap 'log "FAILED at line $LINENO: $BASH_COMMAND"' ERR

# What the program needs to run (scripts/deps.sh names it: the Qt and decoder libraries, those it
# loads at run time, the font its window names, the Wayland platform plugin), and the C and C++
# run-time libraries.
eval "$(grep -E '^(run|recommended)_pkgs=\(' "$here/../../scripts/deps.sh")"
required=("${run_pkgs[@]}" libqt6core6 libqt6gui6 libc6 libstdc++6)

rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >cpack.log 2>&1) ||
  { cat "$out/cpack.log" >&2; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$out/varnola_${version}_${arch}.deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb"): $(ls "$out")"

echo "== dpkg-deb -I $(basename "$deb")"
dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/[[:space:]]*(.*//; s/^[[:space:]]*//; s/:any$//' | sort -u)
for p in "${required[@]}"; do
  grep -qx "$p" <<<"$names" || fail "Depends lacks $p: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in "${recommended_pkgs[@]}"; do
  grep -qx "$p" <<<"$(tr ',' '\n' <<<"$recommends" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')" ||
    fail "Recommends lacks $p: $recommends"
done

# Every shared library the packaged program links, or names for loading at run time, comes from
# a package in Depends (checked against this machine, where the build found them).
root="$out/root"
dpkg-deb -x "$deb" "$root"
# (Anywhere in a string: the compiler may keep a name only as the tail of a message.)
sonames=$(strings -a "$root/usr/bin/varnola" | grep -oE 'lib[A-Za-z0-9_+-]+(\.[0-9]+)*\.so(\.[0-9]+)*' | sort -u)
[[ -n "$sonames" ]] || fail "no library names in the program"
for so in $sonames; do
  # (awk reads to the end: leaving early would fail ldconfig on a broken pipe.)
  file=$(/sbin/ldconfig -p | awk -v so="$so" '$1 == so && $NF ~ /^\// && !found { print $NF; found = 1 }')
  [[ -n "$file" ]] || fail "$so is not installed here"
  pkg=""
  for candidate in "$file" "$(readlink -f "$file")" "/usr${file#/usr}" "${file#/usr}"; do
    pkg=$(dpkg -S "$candidate" 2>/dev/null | awk -F: 'NR == 1 { print $1 }') && [[ -n "$pkg" ]] && break
  done
  [[ -n "$pkg" ]] || fail "no package holds $file"
  grep -qx "$pkg" <<<"$names" || fail "$so comes from $pkg, which Depends does not name"
done
log "every library the program needs is in Depends: $(tr '\n' ' ' <<<"$sonames")"

for f in usr/bin/varnola usr/share/applications/varnola.desktop \
         usr/share/metainfo/io.github.varnola.Varnola.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/varnola.svg usr/share/icons/hicolor/48x48/apps/varnola.png \
         usr/share/man/man1/varnola.1.gz usr/share/doc/varnola/copyright usr/share/doc/varnola/changelog.gz; do
  [[ -f "$root/$f" ]] || fail "the package lacks /$f"
done
[[ "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" == "varnola $version" ]] ||
  fail "package and version: $(dpkg-deb -f "$deb" Package Version)"

# Debian's own checks: no error and no warning (the notes are shown, and pass).
echo "== lintian $(basename "$deb")"
lintian_log="$out/lintian.log"
status=0
lintian --fail-on error,warning --display-info "$deb" >"$lintian_log" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$lintian_log" || true
((status == 0)) || fail "lintian exited with $status: errors or warnings above"

if [[ $(id -u) -ne 0 ]]; then
  log "not root: installing the package is left out"
  exit 0
fi
installed() { dpkg-query -W -f='${Status}' varnola 2>/dev/null | grep -q 'installed'; }
# Set while this test has the package installed: a run killed before its purge leaves it behind,
# and the next run removes what that run installed. Any other varnola package is left alone.
marker=/var/tmp/varnola-package-test.installed
if [[ -e "$marker" ]] && installed; then
  log "removing the package a killed run left installed"
  apt-get purge -y -q -o DPkg::Lock::Timeout=120 varnola >/dev/null
fi
rm -f "$marker"
if installed; then
  log "a varnola package is already installed here: left as it is, the install is left out"
  exit 0
fi

purge() {
  local status=$?
  log "apt-get purge -y varnola"
  timeout 300 apt-get purge -y -q -o DPkg::Lock::Timeout=120 varnola >"$out/purge.log" 2>&1 ||
    { cat "$out/purge.log" >&2; status=1; }
  if installed; then
    log "FAILED: varnola is still installed"
    status=1
  else
    rm -f "$marker"
  fi
  exit $status
}
trap purge EXIT
touch "$marker"
echo "== apt-get install -y $deb"
DEBIAN_FRONTEND=noninteractive timeout 900 apt-get install -y -q -o DPkg::Lock::Timeout=120 "$deb" 2>&1 |
  grep -vE '^(Reading|Building|Selecting|Preparing|Unpacking|\(Reading)' || true
dpkg-query -W -f='${Status}' varnola | grep -q 'install ok installed' || fail "apt-get did not install it"
[[ "$(/usr/bin/varnola --version)" == "Varnola $version" ]] || fail "/usr/bin/varnola --version"
[[ -n "$(man -w varnola 2>/dev/null)" ]] || fail "man does not find varnola(1)"

echo "== /usr/bin/varnola with a track, in a private X server, SDL's disk driver"
VARNOLA=/usr/bin/varnola XCLOSE="$xclose" E2E_OUT="$out" "$here/../e2e/e2e.sh" track
echo "== the installed player played the track"
