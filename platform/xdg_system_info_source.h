#pragma once

#include "platform/system_info_source.h"

#include <QStringList>

// The freedesktop stand-in for the two registry values: a command line in the system-wide
// settings file, and the first folder on PATH that holds a known system-information program.
class XdgSystemInfoSource : public SystemInfoSource
{
public:
    XdgSystemInfoSource();
    XdgSystemInfoSource(const QString &settingsFile, const QString &searchPath,
                        const QStringList &programs);

    RawKeyValue read(Lookup lookup) override;
    bool fileExists(const QString &path) override;

    static QStringList knownPrograms();

private:
    RawKeyValue commandLine() const;
    RawKeyValue programFolder() const;

    QString m_settingsFile;
    QString m_searchPath;
    QStringList m_programs;
};
