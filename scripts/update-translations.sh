#!/usr/bin/env bash
# Reads the program's texts from the sources into the translation files under app/translations/; a new
# text arrives there unfinished, to be translated (Qt Linguist, or by hand) before it is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
"$lupdate" -locations none -no-obsolete -I . \
  app core engine mpris platform ui \
  -ts app/translations/varnola_de.ts app/translations/varnola_fr.ts
