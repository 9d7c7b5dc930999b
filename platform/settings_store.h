#pragma once

#include <QString>

// Per-user string settings keyed by application, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The empty string when the setting was never written.
    virtual QString GetSetting(const QString &app, const QString &section, const QString &key) = 0;
    // False when the value could not be stored.
    virtual bool SaveSetting(const QString &app, const QString &section, const QString &key,
                             const QString &value) = 0;
};
