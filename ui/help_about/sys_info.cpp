/*
 * Finds the system information program from stored values and starts it. StartSysInfo reads a
 * ready command line first and only when that one is missing or too long builds one from a folder
 * and a file name. GetKeyValue decodes both reads, and every failed path ends in the same message
 * box.
 */
#include "ui/help_about/sys_info.h"

#include "core/names/names.h"
#include "platform/message_boxes.h"
#include "platform/platform.h"
#include "platform/program_starter.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {
constexpr quint32 kTextType = 1;
constexpr quint32 kNumberType = 4;

QString formatHex(const QString &digits)
{
    const QString text = QStringLiteral("&h") + digits;
    // Eight hex digits are the most that fit 32 bits, so "000201" gives "513" while nine digits
    // stay as "&h" text.
    if (digits.isEmpty() || digits.size() > 8)
        return text;
    bool ok = false;
    const quint32 number = digits.toUInt(&ok, 16);
    return ok ? QString::number(number) : text;
}

// The second lookup names a folder; a folder with blanks or quotes must stay one word when the
// command line is split again.
QString asCommandLine(const QString &path)
{
    if (!path.contains(QLatin1Char(' ')) && !path.contains(QLatin1Char('\t'))
        && !path.contains(QLatin1Char('"')))
        return path;
    QString quoted = path;
    // Three quotes in a row are how Qt's command splitting reads one literal quote.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void reportUnavailable(const Platform &platform)
{
    platform.messages->show(QCoreApplication::translate("frmAbout", "System Information Is Unavailable At This Time"),
                            MessageBoxes::Icon::None, kApplicationTitle);
}
} // namespace

KeyValueResult GetKeyValue(const RawKeyValue &value, QString &KeyVal)
{
    const qsizetype n = value.data.size();
    if (!value.found || n > kKeyValueBufferSize) {
        KeyVal.clear();
        return KeyValueResult::NotRead;
    }
    if (n == 0) {
        KeyVal.clear();
        return KeyValueResult::Error;
    }
    // On a number the dropped last byte is its most significant, and a zero there changes nothing:
    // bytes 01 02 00 00 become 01 02 00, then "000201", then 513.
    const QByteArray kept = value.data.at(n - 1) == '\0' ? value.data.left(n - 1) : value.data;
    if (value.type == kTextType) {
        KeyVal = QString::fromLocal8Bit(kept);
    } else if (value.type == kNumberType) {
        QByteArray mostSignificantFirst = kept;
        std::reverse(mostSignificantFirst.begin(), mostSignificantFirst.end());
        KeyVal = formatHex(KeyVal + QString::fromLatin1(mostSignificantFirst.toHex().toUpper()));
    }
    return KeyValueResult::Read;
}

void StartSysInfo(const Platform &platform)
{
    if (!platform.sysInfo) {
        reportUnavailable(platform);
        return;
    }
    QString path;
    const KeyValueResult first = GetKeyValue(platform.sysInfo->read(SystemInfoSource::Lookup::CommandLine), path);
    if (first == KeyValueResult::Error) {
        reportUnavailable(platform);
        return;
    }
    // NotRead left path empty, so the second decoding starts from nothing.
    if (first == KeyValueResult::NotRead) {
        const RawKeyValue folder = platform.sysInfo->read(SystemInfoSource::Lookup::ProgramFolder);
        if (GetKeyValue(folder, path) != KeyValueResult::Read) {
            reportUnavailable(platform);
            return;
        }
        const QString file = path + QDir::separator() + folder.program;
        if (!platform.sysInfo->fileExists(file)) {
            reportUnavailable(platform);
            return;
        }
        // Quoted only after fileExists, which needs the plain path.
        path = asCommandLine(file);
    }
    QString error;
    if (!platform.starter->start(path, &error))
        reportUnavailable(platform);
}
