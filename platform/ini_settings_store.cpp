#include "platform/ini_settings_store.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>

namespace {

// Far above anything the program writes; reading more would hold the window.
constexpr qint64 kMaxSettingsBytes = 64 * 1024;

void warnOnce(const QString &file, const char *why)
{
    static QMutex mutex;
    static QSet<QString> reported;
    const QMutexLocker lock(&mutex);
    if (!reported.contains(file)) {
        reported.insert(file);
        qWarning("%s %s; its settings are ignored.", qPrintable(file), why);
    }
}

} // namespace

bool settingsFileUsable(const QString &file, SettingsLinks links)
{
    const QFileInfo info(file);
    if (info.isSymLink() && links == SettingsLinks::Refused) {
        warnOnce(file, "is a symbolic link");
        return false;
    }
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile()) {
        warnOnce(file, "is not a regular file");
        return false;
    }
    if (info.size() > kMaxSettingsBytes) {
        warnOnce(file, "is larger than 64 KiB");
        return false;
    }
    return true;
}

IniSettingsStore::IniSettingsStore(QString configDir)
    : m_configDir(std::move(configDir))
{
}

QString IniSettingsStore::fileFor(const QString &app) const
{
    return m_configDir + QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".conf");
}

QString IniSettingsStore::GetSetting(const QString &app, const QString &section, const QString &key)
{
    const QString file = fileFor(app);
    if (!settingsFileUsable(file, SettingsLinks::Refused))
        return {};
    const QSettings s(file, QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key).toString();
}

bool IniSettingsStore::SaveSetting(const QString &app, const QString &section, const QString &key,
                                   const QString &value)
{
    const QString file = fileFor(app);
    if (!settingsFileUsable(file, SettingsLinks::Refused))
        return false;
    QSettings s(file, QSettings::IniFormat);
    // Written to a new file beside the old one, renamed over it when complete (QSaveFile): a
    // crash or a full disk mid-write leaves the old file, and a second hard link is not written.
    s.setAtomicSyncRequired(true);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
    return s.status() == QSettings::NoError;
}
