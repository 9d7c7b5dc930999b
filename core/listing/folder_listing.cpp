#include "core/listing/folder_listing.h"

#include "core/paths/paths.h"

#include <QCollator>
#include <QDir>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace folders {
namespace {

using NameView = paths::NativeName;

// The last component of an entry's path, without building another path object.
NameView fileNameOf(const fs::directory_entry &entry)
{
    const NameView full(entry.path().native());
    const auto slash = full.find_last_of(fs::path::preferred_separator);
    return slash == NameView::npos ? full : full.substr(slash + 1);
}

bool isMp3Name(NameView name)
{
    if (name.size() < 4)
        return false;
    const NameView ext = name.substr(name.size() - 4);
    const char expected[] = ".mp3";
    for (size_t i = 0; i < 4; ++i) {
        const auto c = ext[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != expected[i])
            return false;
    }
    return true;
}

// One pass over folder; keep(entry, name) decides on each entry that is not hidden. Names are
// judged on the system's own bytes, and only the ones kept become text, losslessly.
template <typename Keep>
bool listEntries(const QString &folder, QStringList *names, QString *error, Keep &&keep)
{
    names->clear();
    std::error_code ec;
    fs::directory_iterator it(paths::toFs(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const NameView name = fileNameOf(*it);
        if (name.empty() || name.front() == '.')
            continue;
        if (keep(*it, name))
            names->append(paths::fromFs(name));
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
    return listEntries(folder, names, error, [](const fs::directory_entry &e, NameView) {
        std::error_code ec; // a dangling link is neither folder nor file
        return e.is_directory(ec);
    });
}

bool listMp3Files(const QString &folder, QStringList *names, QString *error)
{
    return listEntries(folder, names, error, [](const fs::directory_entry &e, NameView name) {
        if (!isMp3Name(name)) // checked first: it spares the type lookup of most entries
            return false;
        std::error_code ec;
        return e.is_regular_file(ec);
    });
}

FolderView readFolder(const QString &folder, bool withSubfolders)
{
    FolderView view;
    view.folder = normalFolder(folder);
    view.ok = (!withSubfolders || listSubfolders(view.folder, &view.subfolders, &view.error))
              && listMp3Files(view.folder, &view.files, &view.error);
    if (!view.ok) {
        view.subfolders.clear();
        view.files.clear();
    }
    return view;
}

void sortLocaleAware(QStringList &names)
{
    // Sort keys: one collation per name instead of one per comparison. The order is sorted as
    // plain indices, which moves far less memory than sorting the keys themselves.
    const QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(names.size()));
    for (const QString &name : std::as_const(names))
        keys.push_back(collator.sortKey(name));
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        const int c = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
        return c < 0 || (c == 0 && a < b); // equal keys keep the folder's order
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(names.at(i));
    names = std::move(sorted);
}

QString normalFolder(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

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
    if (QDir(path).isRoot())
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString driveRootOf(const QString &folder, const QStringList &roots)
{
    const QString path = normalFolder(folder);
    QString best;
    for (const QString &root : roots) {
        // "/home" holds "/home/me" but not "/homework"; "/" holds everything.
        const bool sharesStart = path.startsWith(root);
        const bool inside = path == root
                            || (sharesStart && (root.endsWith(QLatin1Char('/')) || path.at(root.size()) == '/'));
        if (inside && root.size() > best.size())
            best = root;
    }
    return best.isEmpty() ? QStringLiteral("/") : best;
}

} // namespace folders
