#pragma once

#include "platform/settings_store.h"

#include <QString>

// Each application's settings in one INI file, <configDir>/<app>/<app>.conf. A name that is no
// regular file (a FIFO, a device, a folder) is never opened, as opening it could block start-up
// for ever; a symbolic link is never written through, and a file over 64 KiB is not read: each
// reads as no settings, takes no writes, and one line on standard error says so.
class IniSettingsStore : public SettingsStore
{
public:
    explicit IniSettingsStore(QString configDir);

    QString GetSetting(const QString &app, const QString &section, const QString &key) override;
    bool SaveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override;

    QString fileFor(const QString &app) const;

private:
    QString m_configDir;
};

enum class SettingsLinks { Followed, Refused };

// Whether a settings file can be read without blocking or holding the caller: it is absent or a
// regular file of at most 64 KiB (a link to one counts only where links are followed). Says once
// on standard error when it is not.
bool settingsFileUsable(const QString &file, SettingsLinks links);
