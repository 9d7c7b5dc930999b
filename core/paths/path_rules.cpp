/*
 * String rules for track paths that work on the text alone and never look at the disk. The style
 * parameter picks the separator and the absolute-path test, so either system's rules can run on
 * any system. The extension tests all end in hasExtension, and titles and dropped paths share
 * upperFirst.
 */
#include "core/paths/path_rules.h"

#include "core/paths/paths.h"
#include "core/names/step_error.h"

#include <QCoreApplication>

PathStyle nativePathStyle()
{
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

QChar pathSeparator(PathStyle style)
{
    return style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

namespace {
// The first character upper-cased; a character outside the BMP is two UTF-16 units.
QString upperFirst(const QString &text)
{
    // Empty text is fine here: left(1) and mid(1) of an empty string are both empty.
    const qsizetype first = text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}
} // namespace

QString TitleFromPath(const QString &path, PathStyle style)
{
    auto noTitle = [&path] {
        return StepError(QCoreApplication::translate("Player", "No track title can be taken from \"%1\".")
                             .arg(paths::display(path)));
    };
    if (path.size() <= 4)
        throw noTitle();
    // The cut is four characters whatever they are: "/music/song.mp3" becomes "/music/song", then
    // "song", and is returned as "Song".
    QString rest = path.left(path.size() - 4);
    const int sep = rest.lastIndexOf(pathSeparator(style));
    if (sep >= 0)
        rest = rest.mid(sep + 1);
    // "/music/.mp3" ends here: "/music/" is left after the cut, and nothing follows its last
    // separator.
    if (rest.isEmpty())
        throw noTitle();
    return paths::display(upperFirst(rest));
}

bool hasExtension(const QString &path, const QString &ext)
{
    // Only path is lower-cased, so ext must be passed in lower case or it never matches.
    return path.size() >= ext.size() && path.right(ext.size()).toLower() == ext;
}

bool isPlaylistPath(const QString &path)
{
    return hasExtension(path, QStringLiteral(".m3u")) || hasExtension(path, QStringLiteral(".m3u8"));
}

bool containsNoCase(const QString &text, const QString &needle)
{
    return text.contains(needle, Qt::CaseInsensitive);
}

bool PendingPathIsMp3(const QString &pendingPath, PathStyle style)
{
    const bool absolute = style == PathStyle::Windows
        ? pendingPath.size() >= 2 && pendingPath.at(1) == QLatin1Char(':')
        : pendingPath.startsWith(QLatin1Char('/'));
    return absolute && hasExtension(pendingPath, QStringLiteral(".mp3"));
}

QString FullPath(const QString &folder, const QString &name, bool upperFolder, PathStyle style)
{
    const QString base = (upperFolder && style == PathStyle::Windows) ? folder.toUpper() : folder;
    bool needsSeparator;
    if (style == PathStyle::Windows)
        needsSeparator = base.size() > 3; // a root such as C:\ ends in its separator
    else
        needsSeparator = !base.endsWith(QLatin1Char('/'));
    // In Windows style "C:\" has three characters and takes the name directly, while "C:\Music"
    // gets a backslash first.
    return needsSeparator ? base + pathSeparator(style) + name : base + name;
}

QString RepairDroppedPath(const QString &path, PathStyle style)
{
    QString p = path;
    if (style == PathStyle::Windows) {
        // "C:\\a.mp3" has backslashes at 2 and 3, and dropping the one at 3 gives "C:\a.mp3".
        if (p.size() >= 4 && p.at(2) == QLatin1Char('\\') && p.at(3) == QLatin1Char('\\'))
            p = p.left(3) + p.mid(4);
    } else if (p.startsWith(QLatin1String("//"))) {
        p = p.mid(1);
    }
    // This changes a drive letter ("c:\a" to "C:\a"); an absolute POSIX path starts with a slash
    // and stays as it is.
    if (!p.isEmpty())
        p = upperFirst(p);
    return p;
}
