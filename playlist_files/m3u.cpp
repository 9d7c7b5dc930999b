#include "playlist_files/m3u.h"

#include "platform/text_bounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace m3u {
namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr char16_t kBomChar = 0xFEFF;

QStringConverter::Encoding converterFor(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QStringConverter::Utf8 : QStringConverter::System;
}

bool isBlank(QStringView line)
{
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

bool isFileUrl(QStringView line)
{
    return line.startsWith(u"file:", Qt::CaseInsensitive);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "scheme://..." other than file: kept as it stands, for the engine to judge.
bool hasOtherScheme(QStringView line)
{
    if (line.isEmpty() || !isAsciiLetter(line.front()))
        return false;
    qsizetype i = 1;
    while (i < line.size()
           && (isAsciiLetter(line[i]) || (line[i] >= u'0' && line[i] <= u'9') || line[i] == u'+'
               || line[i] == u'-' || line[i] == u'.'))
        ++i;
    return i >= 2 && line.sliced(i).startsWith(u"://");
}

// The track a line names, or nullopt for a line that is no track.
std::optional<QString> trackFromLine(QString line, const QString &folder)
{
    if (isBlank(line) || line.front() == u'#')
        return std::nullopt;
    if (isFileUrl(line)) {
        const QUrl url(line);
        if (url.isValid() && url.isLocalFile()) {
            const QString path = url.toLocalFile();
            if (path.isEmpty())
                return std::nullopt;
            return QDir::toNativeSeparators(path);
        }
        return line;
    }
    if (!folder.isEmpty() && !hasOtherScheme(line) && !QDir::isAbsolutePath(line))
        return QDir::toNativeSeparators(QDir::cleanPath(folder + u'/' + line));
    return line;
}

// Whether the item, written as a plain line, reads back as exactly itself.
bool readsBackPlain(const QString &item)
{
    return !isBlank(item) && item.front() != u'#' && item.front() != kBomChar
        && !item.contains(u'\r') && !item.contains(u'\n') && !isFileUrl(item)
        && (QDir::isAbsolutePath(item) || hasOtherScheme(item));
}

// "file:" and the item with ASCII characters other than letters, digits, "-._~/" escaped. Other
// characters stay as they are when keepNonAscii: the reader's URL decoding would turn an escaped
// noncharacter into U+FFFD. No host part, which the reader would lower-case: "//server/share"
// becomes "file:////server/share".
QString asUrl(const QString &item, bool keepNonAscii)
{
    // Not QDir::isAbsolutePath: it takes ":name" for an absolute resource path.
    QString url = item.startsWith(u'/') ? QStringLiteral("file://") : QStringLiteral("file:");
    qsizetype i = 0;
    while (i < item.size()) {
        const bool ascii = item.at(i).unicode() < 0x80;
        qsizetype j = i + 1;
        while (j < item.size() && (item.at(j).unicode() < 0x80) == ascii)
            ++j;
        const QString run = item.sliced(i, j - i);
        url += ascii || !keepNonAscii ? QString::fromLatin1(QUrl::toPercentEncoding(run, "/")) : run;
        i = j;
    }
    return url;
}

// Appends the encoded text to out; false when the encoding cannot represent some character.
bool appendEncoded(QByteArray &out, QStringEncoder &encoder, const QString &text)
{
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(end - out.constData());
    if (!encoder.hasError())
        return true;
    encoder.resetState();
    out.resize(start);
    return false;
}

// Errors the system reports only when the data reaches the disk (network file systems, quotas).
bool syncedToDisk(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0 || errno == EINVAL; // EINVAL: a file that cannot sync
#else
    Q_UNUSED(file);
    return true;
#endif
}

bool writeWhole(QFile &file, const QByteArray &data)
{
    return file.seek(0) && file.write(data) == data.size() && file.flush() && file.resize(data.size())
        && syncedToDisk(file);
}

// For a file whose folder takes no new file (read-only, or out of inodes): the new bytes are
// written over the old ones, and the old ones put back when the new ones do not all fit.
bool overwriteInPlace(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes)
        return false;
    QByteArray old;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        if (writeWhole(file, data))
            return true;
    }
    // A fresh handle: the failed one still holds the bytes it could not write.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        writeWhole(file, old);
    return false;
}

} // namespace

Encoding encodingFor(const QString &fileName)
{
    return fileName.endsWith(u".m3u8", Qt::CaseInsensitive) ? Encoding::Utf8 : Encoding::System;
}

QStringList parse(const QByteArray &bytes, Encoding encoding, const QString &folder)
{
    QByteArrayView data(bytes);
    if (data.startsWith(kUtf8Bom)) {
        data = data.sliced(kUtf8Bom.size());
        encoding = Encoding::Utf8;
    }
    // Lines are split on the bytes and decoded one by one: CR and LF are single bytes in every
    // encoding a playlist may use, and no copy of the whole text is made. The mark was taken off
    // above; a second one would be part of the first item.
    QStringDecoder decoder(converterFor(encoding),
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QStringList items;
    if (data.isEmpty())
        return items;
    const char *p = data.data();
    const char *const end = p + data.size();
    // The next CR and LF, each found with memchr and looked for again only once passed: a line of
    // megabytes is crossed at memory speed.
    auto find = [end](const char *from, char c) {
        const void *hit = std::memchr(from, c, static_cast<size_t>(end - from));
        return hit ? static_cast<const char *>(hit) : end;
    };
    const char *nextCr = find(p, '\r');
    const char *nextLf = find(p, '\n');
    while (p < end) {
        if (nextCr < p)
            nextCr = find(p, '\r');
        if (nextLf < p)
            nextLf = find(p, '\n');
        const char *eol = std::min(nextCr, nextLf);
        // A line longer than any path even as a file URL with every byte escaped, or one holding a
        // NUL, names no file: it is skipped before it costs a decode.
        const QByteArrayView line(p, eol - p);
        if (line.size() <= 4 * pathLimitBytes() && !line.contains('\0')) {
            if (auto track = trackFromLine(decoder.decode(line), folder); track && canNameFile(*track))
                items.append(std::move(*track));
        }
        if (eol + 1 < end && eol[0] == '\r' && eol[1] == '\n')
            ++eol;
        p = eol + 1;
    }
    return items;
}

QByteArray serialize(const QStringList &items, Encoding encoding)
{
    QStringEncoder encoder(converterFor(encoding));
    QByteArray out;
    qsizetype estimate = 0;
    for (const QString &item : items)
        estimate += item.size() + 2;
    out.reserve(estimate);
    for (const QString &item : items) {
        if (item.isEmpty())
            continue; // an empty item names no track and has no line of its own
        if ((!readsBackPlain(item) || !appendEncoded(out, encoder, item))
            && !appendEncoded(out, encoder, asUrl(item, true)))
            appendEncoded(out, encoder, asUrl(item, false)); // ASCII: always encodable
        out.append("\r\n", 2);
    }
    return out;
}

std::optional<QStringList> read(QIODevice &device, Encoding encoding, const QString &folder,
                                qint64 maxBytes)
{
    QByteArray bytes;
    if (!device.isSequential()) {
        if (device.size() - device.pos() > maxBytes)
            return std::nullopt;
        bytes = device.readAll();
    } else {
        char chunk[64 * 1024];
        for (;;) {
            const qint64 got = device.read(chunk, sizeof chunk);
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            if (bytes.size() + got > maxBytes)
                return std::nullopt;
            bytes.append(chunk, got);
        }
    }
    if (bytes.size() > maxBytes)
        return std::nullopt;
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && file->error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(bytes, encoding, folder);
}

std::optional<QStringList> readFile(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return read(file, encodingFor(path), info.absolutePath(), maxBytes);
}

bool save(QSaveFile &file, const QStringList &items)
{
    const QByteArray data = serialize(items, encodingFor(file.fileName()));
    if (!file.open(QIODevice::WriteOnly))
        return overwriteInPlace(file.fileName(), data);
    // commit() renames the new file over the old one even when its own last flush failed (a full
    // disk, a file size limit): everything is flushed and synced, and checked, before it runs.
    if (file.write(data) != data.size() || !file.flush() || !syncedToDisk(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace m3u
