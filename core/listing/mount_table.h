#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The drive roots named by a mount table in the format of /proc/self/mounts: "/" first, then the
// other mount points that hold files, in name order. Pseudo file systems (proc, sysfs, cgroup,
// devtmpfs, overlay and squashfs layers, and the like), everything under /proc, /sys and /dev and
// tmpfs under /run are left out. isFolder, when given, is asked about mounts of a device, so a file
// bind-mounted over another file (as containers do with /etc/hosts) is no drive.
QStringList driveRootsFromMountTable(const QByteArray &table,
                                     const std::function<bool(const QString &)> &isFolder = {});

// A mount-table field with its octal escapes (\040 for a space) decoded.
QString unescapeMountField(const QByteArray &field);
