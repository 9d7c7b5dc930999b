#pragma once

#include "platform/instance_lock.h"

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

// The single-instance lock: a lock file in the user's runtime folder, or, when that folder is
// unusable (XDG_RUNTIME_DIR unset and /tmp/runtime-<user> taken by someone else), in a private
// folder under the user's cache folder; never in a folder that others can write to. A lock file
// that is not this user's own regular file is never trusted.
class InstanceLockFile : public InstanceLock
{
public:
    InstanceLockFile();
    ~InstanceLockFile() override;

    bool acquire() override;
    // The lock file acquire() used; empty before, or when no private folder could be had.
    QString path() const { return m_path; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};

// path as a private folder of this user: created with mode 0700 when missing (with its parents);
// nullopt unless it is a folder, not a link, owned by this user. Access of others is taken away.
std::optional<QString> privateFolder(const QString &path);

// The lock's folder: runtimeDir when it is private, else a private folder under cacheDir; empty
// when neither can be had.
QString instanceLockFolder(const QString &runtimeDir, const QString &cacheDir);
