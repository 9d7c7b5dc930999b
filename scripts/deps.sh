#!/usr/bin/env bash
# Installs the Debian packages a build needs (and, with "test", what the tests need) when missing.
set -euo pipefail

# qt6-l10n-tools and qt6-tools-dev: lrelease and its CMake functions for the translations;
# libxcb1-dev: the main window's close requests on X11.
build_pkgs=(cmake g++ make pkg-config ccache qt6-base-dev qt6-base-dev-tools libgl-dev libmpg123-dev libsdl2-dev
            libpulse-dev qt6-l10n-tools qt6-tools-dev libxcb1-dev)
# What the program needs to run, as the Debian package names it (libpulse0 and SDL are loaded at
# run time; qt6-wayland lets the window open on a Wayland desktop).
run_pkgs=(libqt6widgets6 libmpg123-0 libsdl2-2.0-0 libpulse0 libasound2 fonts-liberation qt6-wayland)
# Worth having but not needed to run, the package's Recommends: qt6-translations-l10n, Qt's own
# texts (its dialogs) in the user's language.
recommended_pkgs=(qt6-translations-l10n)
# openbox: a real window manager for the end-to-end tests; qt6-gtk-platformtheme: a dark desktop theme;
# python3-fusepy and fuse3: a folder that does not answer;
# at-spi2-core, python3-pyatspi: a screen reader's view; weston: a Wayland compositor (headless);
# lintian: Debian's checks of the built package; libtsan2: gcc's ThreadSanitizer runtime (g++ brings
# it through libgcc-12-dev; named for the thread sanitizer build).
test_pkgs=(xvfb xdotool xclip x11-utils libx11-dev libxtst-dev python3 imagemagick lame sox mpg123 clang-14 libclang-rt-14-dev
           pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber python3-numpy desktop-file-utils appstream libbenchmark-dev
           dpkg-dev file binutils groff-base man-db openbox qt6-gtk-platformtheme dbus lintian
           at-spi2-core python3-pyatspi weston playerctl
           python3-fusepy fuse3 libtsan2)

want=("${build_pkgs[@]}" "${run_pkgs[@]}" "${recommended_pkgs[@]}")
if [[ "${1:-}" == test ]]; then
  want+=("${test_pkgs[@]}")
fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
