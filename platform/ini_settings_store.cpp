#include "platform/ini_settings_store.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>

bool settingsFileUsable(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isFile())
        return true;
    static QMutex mutex;
    static QSet<QString> reported;
    const QMutexLocker lock(&mutex);
    if (!reported.contains(file)) {
        reported.insert(file);
        qWarning("%s is not a regular file; its settings are ignored.", qPrintable(file));
    }
    return false;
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
    if (!settingsFileUsable(file))
        return {};
    const QSettings s(file, QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key).toString();
}

bool IniSettingsStore::SaveSetting(const QString &app, const QString &section, const QString &key,
                                   const QString &value)
{
    const QString file = fileFor(app);
    if (!settingsFileUsable(file))
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
    return s.status() == QSettings::NoError;
}
