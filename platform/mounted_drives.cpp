#include "platform/mounted_drives.h"

#include "core/paths/paths.h"
#include "core/listing/mount_table.h"

#include <QFile>

#include <filesystem>
#include <system_error>

QStringList MountedDrives::roots()
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return {QStringLiteral("/")};
    // The kernel makes this file up on reading: its size is unknown, so read to the end.
    return driveRootsFromMountTable(table.readAll(),
                                    [](const QString &root) {
                                        std::error_code ec;
                                        return std::filesystem::is_directory(paths::toFs(root), ec);
                                    });
}

bool MountedDrives::ready(const QString &root, QString *reason)
{
    std::error_code ec;
    if (!roots().contains(root))
        ec = std::make_error_code(std::errc::no_such_device); // unmounted since the list was read
    else
        std::filesystem::directory_iterator(paths::toFs(root), ec);
    if (ec && reason)
        *reason = QString::fromLocal8Bit(ec.message());
    return !ec;
}
