#!/usr/bin/env bash
# Reads the program's texts from the sources into the translation files under translations/; a new
# text arrives there unfinished, to be translated (Qt Linguist, or by hand) before it is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
"$lupdate" -locations none -no-obsolete -I . \
  app browser core engine help_about platform player playlist playlist_files title_display \
  -ts translations/varnola_de.ts translations/varnola_fr.ts
