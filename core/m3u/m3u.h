#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

class QFile;
class QIODevice;
class QSaveFile;

// The .m3u playlist file: one track path per line. Reading takes CR LF, LF and CR line ends,
// skips a UTF-8 byte-order mark and reads each line as itemFromLine says; a line that can name no
// file (a NUL in it, longer than the system's path limit) is skipped. Writing puts each item's
// bytes on a line ending in CR LF; an item that would not read back as itself as a plain line is
// written as a file:// URL instead.
namespace m3u {

enum class Encoding {
    System, // .m3u: each line UTF-8 when it is valid UTF-8, else Windows-1252
    Utf8,   // .m3u8
};

// Files named *.m3u8 are UTF-8 whatever the system uses.
Encoding encodingFor(const QString &fileName);

// The track one line names, or nullopt for a line that is none. In this order:
//  - a line holding a NUL, or longer than any path even as a URL, names no file;
//  - a blank line and a "#" line (the extended form's header and track info) name none;
//  - a line that names an existing file byte for byte (absolute, or relative to folder), as it
//    stands and then without the spaces and tabs around it, is taken as it is;
//  - otherwise it is read as text: UTF-8 (a .m3u line that is no valid UTF-8: Windows-1252),
//    without the spaces and tabs around it;
//  - a file: URL gives its path, percent-escapes decoded to bytes;
//  - a line with "\" and no "/" has "\" for its separator; a drive-letter line ("D:\x.mp3")
//    is kept as it stands;
//  - a relative path is resolved against folder (empty folder: left as it stands).
std::optional<QString> itemFromLine(QByteArrayView line, const QString &folder, Encoding encoding);

// Larger files are refused: no real playlist comes near, and a mistaken pick must not eat memory.
inline constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

// folder: where relative items are resolved; empty leaves them as they stand.
QStringList parse(const QByteArray &bytes, Encoding encoding, const QString &folder = {});
QByteArray serialize(const QStringList &items, Encoding encoding);

// nullopt when the device cannot be read or holds more than maxBytes.
std::optional<QStringList> read(QIODevice &device, Encoding encoding, const QString &folder,
                                qint64 maxBytes = kMaxFileBytes);
// Only regular files are read: a folder, a device or a pipe named .m3u would block or never end.
std::optional<QStringList> readFile(const QString &path, qint64 maxBytes = kMaxFileBytes);
// The checks readFile makes before it reads: a regular file, at most maxBytes, that opens.
bool openFile(QFile &file, const QString &path, qint64 maxBytes = kMaxFileBytes);

// Writes the items and commits; on any failure the file that stood at the name is kept as it was.
// When no new file can be made beside it (a read-only folder) a writable file is overwritten in
// place, and its old bytes are put back when the new ones cannot all be written.
bool save(QSaveFile &file, const QStringList &items);

} // namespace m3u
