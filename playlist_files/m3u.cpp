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

namespace {

// Reads a playlist chunk by chunk. Lines are split on the bytes and decoded one by one: CR and LF
// are single bytes in every encoding a playlist may use. A line longer than any path even as a
// file URL with every byte escaped names no file: it is dropped as it streams by, never held, so a
// line of megabytes costs no memory and little time.
class Reader
{
public:
    Reader(Encoding encoding, const QString &folder)
        : m_encoding(encoding)
        , m_folder(folder)
    {
    }

    // The first chunk holds the first three bytes whole, if the playlist has them.
    void feed(QByteArrayView chunk)
    {
        if (!m_decoder) {
            // The mark is taken off; a second one would be part of the first item.
            if (chunk.startsWith(kUtf8Bom)) {
                chunk = chunk.sliced(kUtf8Bom.size());
                m_encoding = Encoding::Utf8;
            }
            m_decoder.emplace(converterFor(m_encoding), QStringConverter::Flag::Stateless
                                                           | QStringConverter::Flag::ConvertInitialBom);
        }
        const char *p = chunk.data();
        const char *const end = p + chunk.size();
        if (m_afterCr && p < end) {
            m_afterCr = false;
            if (*p == '\n')
                ++p;
        }
        // The next CR and LF, each found with memchr and looked for again only once passed.
        auto find = [end](const char *from, char c) {
            const void *hit = std::memchr(from, c, static_cast<size_t>(end - from));
            return hit ? static_cast<const char *>(hit) : end;
        };
        const char *nextCr = p < end ? find(p, '\r') : end;
        const char *nextLf = p < end ? find(p, '\n') : end;
        while (p < end) {
            if (nextCr < p)
                nextCr = find(p, '\r');
            if (nextLf < p)
                nextLf = find(p, '\n');
            const char *eol = std::min(nextCr, nextLf);
            if (eol == end) { // the line goes on in the next chunk
                hold(QByteArrayView(p, end - p));
                return;
            }
            if (m_partial.isEmpty() && !m_tooLong) {
                line(QByteArrayView(p, eol - p));
            } else {
                hold(QByteArrayView(p, eol - p));
                takeHeld();
            }
            if (*eol == '\r') {
                if (eol + 1 == end)
                    m_afterCr = true;
                else if (eol[1] == '\n')
                    ++eol;
            }
            p = eol + 1;
        }
    }

    QStringList finish()
    {
        takeHeld();
        return std::move(m_items);
    }

private:
    static qsizetype maxLineBytes() { return 4 * pathLimitBytes(); }

    void hold(QByteArrayView bytes)
    {
        if (m_tooLong || m_partial.size() + bytes.size() > maxLineBytes()) {
            m_tooLong = true;
            m_partial.clear();
            return;
        }
        m_partial.append(bytes);
    }

    void takeHeld()
    {
        if (!m_tooLong && !m_partial.isEmpty())
            line(m_partial);
        m_partial.clear();
        m_tooLong = false;
    }

    // A line holding a NUL, or too long, names no file.
    void line(QByteArrayView bytes)
    {
        if (bytes.size() > maxLineBytes() || bytes.contains('\0'))
            return;
        if (auto track = trackFromLine(m_decoder->decode(bytes), m_folder); track && canNameFile(*track))
            m_items.append(std::move(*track));
    }

    Encoding m_encoding;
    const QString &m_folder;
    std::optional<QStringDecoder> m_decoder;
    QStringList m_items;
    QByteArray m_partial;
    bool m_tooLong = false;
    bool m_afterCr = false;
};

} // namespace

QStringList parse(const QByteArray &bytes, Encoding encoding, const QString &folder)
{
    Reader reader(encoding, folder);
    reader.feed(bytes);
    return reader.finish();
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
    if (!device.isSequential() && device.size() - device.pos() > maxBytes)
        return std::nullopt;
    // Read in chunks, so that the whole file is never held: a huge line streams through.
    Reader reader(encoding, folder);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    qsizetype have = 0; // bytes in chunk not yet fed: the first three are fed together
    for (;;) {
        const qint64 got = device.read(chunk.data() + have, chunk.size() - have);
        if (got < 0)
            return std::nullopt;
        total += got;
        if (total > maxBytes)
            return std::nullopt;
        have += got;
        if (got == 0 || have >= kUtf8Bom.size()) {
            reader.feed(QByteArrayView(chunk.constData(), have));
            have = 0;
        }
        if (got == 0)
            break;
    }
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && file->error() != QFileDevice::NoError)
        return std::nullopt;
    return reader.finish();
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
