#include "platform/mounted_drives.h"

#include "platform/mount_table.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

QStringList MountedDrives::roots()
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return {QStringLiteral("/")};
    // The kernel makes this file up on reading: its size is unknown, so read to the end.
    return driveRootsFromMountTable(table.readAll(),
                                    [](const QString &root) { return QFileInfo(root).isDir(); });
}

bool MountedDrives::ready(const QString &root, QString *reason)
{
    std::error_code ec;
    if (!roots().contains(root))
        ec = std::make_error_code(std::errc::no_such_device); // unmounted since the list was read
    else
        std::filesystem::directory_iterator(std::filesystem::path(QFile::encodeName(root).toStdString()), ec);
    if (ec && reason)
        *reason = QString::fromLocal8Bit(ec.message());
    return !ec;
}
