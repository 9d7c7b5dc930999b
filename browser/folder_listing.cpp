/*
 * Lists folders through std::filesystem and takes paths apart as text. Both listings share
 * listEntries, which reads the folder once, skips dot names, lets a predicate choose and sorts the
 * result. A folder that cannot be read gives false, an empty list and, if asked for, a reason. The
 * path functions first run normalFolder, so they work on absolute paths with '/' separators and no
 * trailing one except at a root.
 */
#include "browser/folder_listing.h"

#include <QCollator>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace folders {
namespace {

fs::path toFsPath(const QString &path)
{
#ifdef _WIN32
    return fs::path(path.toStdWString());
#else
    // Outside Windows file names are bytes; encodeName here and decodeName in fromFsName are a
    // matching pair, so accented names survive the round trip.
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromFsName(const fs::path &name)
{
#ifdef _WIN32
    return QString::fromStdWString(name.native());
#else
    return QFile::decodeName(name.native().c_str());
#endif
}

bool isMp3Name(const QString &name)
{
    return name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
}

// One pass over folder; keep(entry, name) decides on each entry that is not hidden.
template <typename Keep>
bool listEntries(const QString &folder, QStringList *names, QString *error, Keep &&keep)
{
    names->clear();
    std::error_code ec;
    fs::directory_iterator it(toFsPath(folder), ec);
    // A folder that cannot be opened sets ec in the constructor and the loop never runs; an error
    // in increment ends it midway. Both land in the check below, which drops a half-read list.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const QString name = fromFsName(it->path().filename());
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (keep(*it, name))
            names->append(name);
    }
    if (ec) {
        names->clear();
        if (error)
            *error = QString::fromLocal8Bit(ec.message());
        return false;
    }
    sortLocaleAware(*names);
    return true;
}

} // namespace

bool listSubfolders(const QString &folder, QStringList *names, QString *error)
{
    return listEntries(folder, names, error, [](const fs::directory_entry &e, const QString &) {
        std::error_code ec; // a dangling link is neither folder nor file
        // Follows links, so a link to a folder is listed as a folder.
        return e.is_directory(ec);
    });
}

bool listMp3Files(const QString &folder, QStringList *names, QString *error)
{
    return listEntries(folder, names, error, [](const fs::directory_entry &e, const QString &name) {
        if (!isMp3Name(name)) // checked first: it spares the type lookup of most entries
            return false;
        // A separate error code: an entry whose type cannot be read is left out without ending the
        // whole listing.
        std::error_code ec;
        return e.is_regular_file(ec);
    });
}

void sortLocaleAware(QStringList &names)
{
    // Sort keys: one collation per name instead of one per comparison.
    const QCollator collator;
    // Each key carries its name's old index, so only the pairs are sorted and the names are picked
    // out afterwards: "b", "a" sorts to indexes 1, 0. Names with equal keys keep their order.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(static_cast<size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        keys.emplace_back(collator.sortKey(names.at(i)), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto &k : keys)
        sorted.append(names.at(k.second));
    names = std::move(sorted);
}

QString normalFolder(const QString &path)
{
    // Works on the text alone, without resolving links: "/home/a/../b/" becomes "/home/b". A
    // relative path counts from the working folder, and an empty one is that folder.
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Root first, the folder itself last: "/home/user" gives "/", "/home", "/home/user".
QStringList ancestorsOf(const QString &folder)
{
    QStringList chain;
    QString path = normalFolder(folder);
    for (;;) {
        chain.prepend(path);
        if (QDir(path).isRoot())
            break;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        // The parent of "/home" is "/", of "C:/Music" it is "C:/": the root keeps its separator.
        QString parent = path.left(slash);
        if (parent.isEmpty() || parent.endsWith(QLatin1Char(':')))
            parent = path.left(slash + 1);
        path = parent;
    }
    return chain;
}

QString folderName(const QString &folder)
{
    const QString path = normalFolder(folder);
    // A root ends in its separator, so cutting after the last slash would leave an empty name.
    if (QDir(path).isRoot())
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString driveRootOf(const QString &folder, const QStringList &roots)
{
    const QString path = normalFolder(folder);
    QString best;
    for (const QString &root : roots) {
        // The character after the root must be a slash, or "/mnt/usb" would claim "/mnt/usb2/a".
        // at() stays in range, as a path that starts with root and differs from it is longer.
        // Roots are compared as text, so they must be in normalFolder's form.
        const bool inside = path == root
                            || (path.startsWith(root)
                                && (root.endsWith(QLatin1Char('/')) || path.at(root.size()) == QLatin1Char('/')));
        // The longest match wins: "/mnt/usb/Music" lies inside both "/" and "/mnt/usb" and belongs
        // to the second.
        if (inside && root.size() > best.size())
            best = root;
    }
    return best.isEmpty() ? QStringLiteral("/") : best;
}

} // namespace folders
