#pragma once

#include <QString>
#include <QStringList>

// The drives of the drive list: the mounted file systems that hold files, by their mount roots.
class Drives
{
public:
    virtual ~Drives() = default;
    // Mount roots, "/" first. Read afresh on each call: volumes come and go.
    virtual QStringList roots() = 0;
    // Whether the drive at root can be read now; when not, the system's reason in reason.
    virtual bool ready(const QString &root, QString *reason) = 0;
};
