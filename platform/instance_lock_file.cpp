/*
 * Decides whether this is the first instance by locking a file in a folder of the user's own.
 * acquire() asks instanceLockFolder for the folder, which tries each candidate through
 * privateFolder, then clears a foreign file from the lock's path and tries the lock. When no lock
 * can be set up at all it still returns true, so the program starts.
 */
#include "platform/instance_lock_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString kLockName = QStringLiteral("varnola.lock");
const QString kPrivateFolderName = QStringLiteral("varnola-runtime");

#ifdef Q_OS_UNIX
// A lock file this user did not write, or a link, may be anyone's: it is removed, not obeyed.
void removeForeignLock(const QString &path)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    // lstat describes a link itself, not its target, so a link fails the regular-file test below.
    // A missing file needs no removal.
    if (::lstat(name.constData(), &st) != 0)
        return;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        if (::unlink(name.constData()) != 0)
            qWarning("Cannot remove %s, which is not this user's lock file.", name.constData());
    }
}
#endif
} // namespace

std::optional<QString> privateFolder(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An existing entry is no failure here: the checks below decide whether it is a real folder of
    // this user.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    // Mode 0755 masked with 077 leaves 055, so chmod runs; 0700 leaves 0 and is kept.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return std::nullopt;
    return path;
#else
    if (!QDir().mkpath(path))
        return std::nullopt;
    return path;
#endif
}

QString instanceLockFolder(const QString &runtimeDir, const QString &cacheDir)
{
    if (auto folder = privateFolder(runtimeDir))
        return *folder;
    // Without this, an empty cacheDir would put the folder directly under the root.
    if (cacheDir.isEmpty())
        return {};
    return privateFolder(cacheDir + QLatin1Char('/') + kPrivateFolderName).value_or(QString());
}

InstanceLockFile::InstanceLockFile() = default;
InstanceLockFile::~InstanceLockFile() = default;

bool InstanceLockFile::acquire()
{
    const QString folder =
        instanceLockFolder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                           QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    if (folder.isEmpty()) {
        // Better a second instance than none at all.
        qWarning("No private folder for the instance lock; not checking for another instance.");
        return true;
    }
    m_path = folder + QLatin1Char('/') + kLockName;
#ifdef Q_OS_UNIX
    removeForeignLock(m_path);
#endif
    // Held in a member because QLockFile unlocks when destroyed; a local one would free the lock
    // on return.
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock left by a killed run names a dead process: tryLock takes it over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false; // another instance holds it
    qWarning("Cannot take the instance lock %s; not checking for another instance.", qPrintable(m_path));
    return true;
}
