/*
 * Finds the user's music folder by scanning user-dirs.dirs for its entry, falling back to the home
 * folder.
 */
#include "platform/user_dirs.h"

#include "core/paths/paths.h"

#include <QDir>
#include <QFile>

#include <filesystem>

QString userMusicDir(const QString &home, const QString &configHome)
{
    QString music;
    QFile file;
    if (paths::openForReading(file, configHome + QStringLiteral("/user-dirs.dirs"))) {
        constexpr QByteArrayView key("XDG_MUSIC_DIR=");
        // Small and local; a file of another kind is not read far.
        for (int n = 0; n < 1000 && !file.atEnd(); ++n) {
            const QByteArray line = file.readLine(64 * 1024).trimmed();
            if (!line.startsWith(key))
                continue;
            QByteArray value = line.mid(key.size());
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            // The value "$HOME/Music" has lost its quotes by now; mid(5) leaves "/Music", which is
            // put after home. There is no break, so a later entry replaces an earlier one, and a
            // value of another form changes nothing.
            if (value.startsWith("$HOME"))
                music = home + paths::decode(value.mid(5));
            else if (value.startsWith('/'))
                music = paths::decode(value);
        }
    }
    // With ec passed, a failed check returns false instead of throwing.
    std::error_code ec;
    if (music.isEmpty() || !std::filesystem::is_directory(paths::toFs(music), ec))
        return home;
    return QDir::cleanPath(music);
}

QString userMusicDir()
{
    const QString home = QDir::homePath();
    QString config = paths::decode(qgetenv("XDG_CONFIG_HOME"));
    // A relative XDG_CONFIG_HOME is ignored, as the XDG specification demands.
    if (config.isEmpty() || !config.startsWith(QLatin1Char('/')))
        config = home + QStringLiteral("/.config");
    return userMusicDir(home, config);
}
