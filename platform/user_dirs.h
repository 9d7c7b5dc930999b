#pragma once

#include <QString>

// The user's music folder as xdg-user-dir MUSIC names it: XDG_MUSIC_DIR from user-dirs.dirs in
// configHome ("$HOME/..." or an absolute path), else home. A folder that does not exist gives home.
QString userMusicDir(const QString &home, const QString &configHome);
// The same for the running user ($HOME, $XDG_CONFIG_HOME or ~/.config).
QString userMusicDir();
