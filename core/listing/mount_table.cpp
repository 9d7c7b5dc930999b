/*
 * Turns the text of a mount table into a sorted list of distinct drive roots with "/" in front.
 * Each line is split into fields, its mount point unescaped, and then a chain of filters decides
 * whether it stays. The caller supplies both the table and the folder test, which comes last and
 * so is asked only about mounts that passed the other filters.
 */
#include "core/listing/mount_table.h"

#include "core/paths/paths.h"

#include <QSet>

#include <algorithm>

namespace {

bool isPseudoType(const QByteArray &type)
{
    // Types match whole: "fuse.portal" is dropped, while "fuse.sshfs" stays.
    static const QSet<QByteArray> pseudo = {
        "proc",     "sysfs",     "cgroup",    "cgroup2",   "devtmpfs",    "devpts",
        "mqueue",   "debugfs",   "tracefs",   "securityfs", "pstore",     "bpf",
        "configfs", "fusectl",   "hugetlbfs", "autofs",    "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs",    "selinuxfs", "overlay",   "squashfs",    "nfsd",
        "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "ramfs",
    };
    return pseudo.contains(type);
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

bool isUnder(const QString &path, const QString &folder)
{
    // The added slash keeps "/device" from counting as under "/dev".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // A backslash without three octal digits after it is copied as it stands.
        if (c == '\\' && i + 3 < field.size() && isOctal(field.at(i + 1)) && isOctal(field.at(i + 2))
            && isOctal(field.at(i + 3))) {
            const int code =
                (field.at(i + 1) - '0') * 64 + (field.at(i + 2) - '0') * 8 + (field.at(i + 3) - '0');
            // Three digits reach 511, more than a byte holds, so such a value stays literal.
            // "\040" gives 4 * 8 = 32, a space.
            if (code < 256) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Decoding waits for all the bytes, as one UTF-8 character may span several escapes.
    return paths::decode(out);
}

QStringList driveRootsFromMountTable(const QByteArray &table,
                                     const std::function<bool(const QString &)> &isFolder)
{
    QStringList others;
    for (const QByteArray &line : table.split('\n')) {
        // Splitting comes before unescaping, so a space written as \040 cannot break a name apart.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray &device = fields.at(0);
        const QString root = unescapeMountField(fields.at(1));
        const QByteArray &type = fields.at(2);
        if (root == QLatin1String("/") || !root.startsWith(QLatin1Char('/')))
            continue; // the root is always the first drive, whatever holds it
        if (isPseudoType(type))
            continue;
        if (isUnder(root, QStringLiteral("/proc")) || isUnder(root, QStringLiteral("/sys"))
            || isUnder(root, QStringLiteral("/dev")))
            continue;
        // tmpfs elsewhere, such as on /tmp, stays a drive.
        if (type == "tmpfs" && isUnder(root, QStringLiteral("/run")))
            continue;
        if (isFolder && device.startsWith("/dev/") && !isFolder(root))
            continue;
        others.append(root);
    }
    std::sort(others.begin(), others.end());
    // unique drops only neighbours, so it relies on the sort above.
    others.erase(std::unique(others.begin(), others.end()), others.end()); // stacked mounts
    others.prepend(QStringLiteral("/"));
    return others;
}
