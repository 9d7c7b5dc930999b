#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <filesystem>
#include <optional>
#include <string_view>

class QFile;

// File names as the system holds them: bytes, mostly UTF-8 but not always (collections ripped
// under Latin-1 locales, files copied from other systems). A path travels through the program as
// a QString in which valid UTF-8 is decoded as usual and each byte of an invalid sequence becomes
// the lone surrogate U+DC80 + byte; encode() turns those back into the bytes, so every name the
// system can hold comes back exactly. Qt's own conversions (QFile::encodeName, QDir listings,
// QFileInfo, QUrl::fromLocalFile) replace such bytes, so every name read from or given to the
// system goes through here, and text shown to the user goes through display().
namespace paths {

// wasUtf8: whether the bytes were valid UTF-8 (then the result holds no escapes).
QString decode(QByteArrayView bytes, bool *wasUtf8 = nullptr);
QByteArray encode(QStringView path);
void appendEncoded(QByteArray &out, QStringView path);

// Whether text holds escaped bytes.
bool hasEscapes(QStringView text);
// The text to show: each escaped byte as U+FFFD.
QString display(const QString &text);

using NativeName = std::basic_string_view<std::filesystem::path::value_type>;
std::filesystem::path toFs(const QString &path);
QString fromFs(NativeName name);

// Whether anything is at path (links followed).
bool exists(const QString &path);
QString currentPath();
// Opens the file at path by the name's own bytes, in mode (read-only or read-write).
bool openByName(QFile &file, const QString &path, QIODevice::OpenMode mode);
// Opens the file at path for reading.
bool openForReading(QFile &file, const QString &path);

// "file://" and the path's bytes, all but letters, digits, "-._~/" percent-encoded.
QByteArray fileUrl(const QString &absolutePath);
// The local path a "file:" URL names, percent-escapes decoded to bytes: "file:///a",
// "file://localhost/a" and "file:/a" give "/a", "file://server/a" gives "//server/a", "file:a"
// gives "a". Empty when the URL names no file a system could open (no path, a NUL byte);
// nullopt for any other scheme.
std::optional<QString> pathFromFileUrl(QByteArrayView url);

} // namespace paths
