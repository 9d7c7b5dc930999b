#pragma once

#include "platform/drives.h"

// The drives of this system, read from /proc/self/mounts; only "/" where there is no such table.
class MountedDrives : public Drives
{
public:
    QStringList roots() override;
    // A drive is ready while it is still mounted and its root can be opened.
    bool ready(const QString &root, QString *reason) override;
};
