/*
 * Looks up the system information program in one of two places: a command line in a settings file,
 * or the first known program found on the search path. read() picks the place by its argument and
 * does not fall back to the other. Both give a RawKeyValue whose found stays false on failure, and
 * nothing is cached between calls.
 */
#include "platform/xdg_system_info_source.h"

#include "platform/ini_settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
constexpr quint32 kTextType = 1;

// Stored as text values are in the registry: the system's 8-bit encoding and a closing NUL.
RawKeyValue textValue(const QString &text)
{
    RawKeyValue value;
    value.found = true;
    value.type = kTextType;
    value.data = text.toLocal8Bit();
    // The NUL counts in the size: "ab" is stored as three bytes.
    value.data.append('\0');
    return value;
}
} // namespace

XdgSystemInfoSource::XdgSystemInfoSource()
    : XdgSystemInfoSource(QStringLiteral("/etc/xdg/Varnola/Varnola.conf"),
                          qEnvironmentVariable("PATH"), knownPrograms())
{}

XdgSystemInfoSource::XdgSystemInfoSource(const QString &settingsFile, const QString &searchPath,
                                         const QStringList &programs)
    : m_settingsFile(settingsFile)
    , m_searchPath(searchPath)
    , m_programs(programs)
{}

QStringList XdgSystemInfoSource::knownPrograms()
{
    // The order is the order of preference in programFolder().
    return {QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor")};
}

RawKeyValue XdgSystemInfoSource::read(Lookup lookup)
{
    return lookup == Lookup::CommandLine ? commandLine() : programFolder();
}

RawKeyValue XdgSystemInfoSource::commandLine() const
{
    if (!settingsFileUsable(m_settingsFile, SettingsLinks::Followed))
        return {};
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    const QVariant v = settings.value(QStringLiteral("SystemInformation/Path"));
    // A missing key is reported as not found, while a key with an empty value is found and holds
    // just the NUL.
    if (!v.isValid())
        return {};
    // An unquoted value with commas comes back as a list: give back the line as written.
    if (v.metaType().id() == QMetaType::QStringList)
        return textValue(v.toStringList().join(QStringLiteral(", ")));
    return textValue(v.toString());
}

RawKeyValue XdgSystemInfoSource::programFolder() const
{
    const QStringList folders = m_searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // Programs are the outer loop, so preference beats folder order: with kinfocenter in the first
    // folder and hardinfo in the second, hardinfo wins.
    for (const QString &program : m_programs) {
        for (const QString &folder : folders) {
            // A relative entry would name whatever folder we happen to run in.
            if (QDir::isRelativePath(folder))
                continue;
            const QFileInfo file(QDir(folder).filePath(program));
            if (file.isFile() && file.isExecutable()) {
                // The data is the folder alone, as the search path spells it; the file name
                // travels separately in program.
                RawKeyValue value = textValue(folder);
                value.program = program;
                return value;
            }
        }
    }
    return {};
}

bool XdgSystemInfoSource::fileExists(const QString &path)
{
    const QFileInfo file(path);
    // isFile() follows links, so a link to a plain file counts; on Unix a name starting with a dot
    // is hidden.
    return file.isFile() && !file.isHidden();
}
