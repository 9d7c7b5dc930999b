#include "core/m3u/m3u.h"

#include "core/paths/paths.h"
#include "core/paths/text_bounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace m3u {
namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr char16_t kBomChar = 0xFEFF;

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Spaces and tabs around a line are trimmed away when the line as it stands names no file.
bool isTrimmed(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedLine(QByteArrayView line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && isTrimmed(line[from]))
        ++from;
    while (to > from && isTrimmed(line[to - 1]))
        --to;
    return line.sliced(from, to - from);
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

// QDir::isAbsolutePath makes a QFileInfo each time: too slow for every line of a large list.
bool isAbsolute(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::isAbsolutePath(path);
#else
    return path.startsWith(u'/');
#endif
}

// "D:\Music\x.mp3", "D:/x.mp3": a Windows drive, which names nothing here.
bool isDriveLetterPath(QStringView line)
{
    return line.size() >= 3 && isAsciiLetter(line[0]) && line[1] == u':'
        && (line[2] == u'\\' || line[2] == u'/');
}

// A line written on Windows with relative paths: "Music\Artist\song.mp3".
bool usesBackslashes(QStringView line)
{
    return !line.contains(u'/') && line.contains(u'\\');
}

QString resolved(const QString &item, const QString &folder)
{
    if (folder.isEmpty() || isAbsolute(item) || hasOtherScheme(item) || isDriveLetterPath(item))
        return item;
    return QDir::toNativeSeparators(QDir::cleanPath(folder + u'/' + item));
}

std::optional<QString> existing(const QString &item, const QString &folder)
{
    QString path = resolved(item, folder);
    if (!paths::exists(path))
        return std::nullopt;
    return path;
}

// Windows-1252: Latin-1 but for 0x80-0x9F. The five bytes it leaves undefined stay the C1
// controls, as Windows' own conversion gives them.
QString fromWindows1252(QByteArrayView bytes)
{
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}

// Whether the item, written as a plain line, reads back as exactly itself whether or not its
// file exists.
bool readsBackPlain(const QString &item)
{
    return !isBlank(item) && item.front() != u'#' && item.front() != kBomChar
        && !isTrimmed(item.front().toLatin1()) && !isTrimmed(item.back().toLatin1())
        && !item.contains(u'\r') && !item.contains(u'\n') && !isFileUrl(item)
        && (isAbsolute(item) || hasOtherScheme(item));
}

void appendUrl(QByteArray &out, const QString &item)
{
    if (isAbsolute(item))
        out += paths::fileUrl(item);
    else // "file:" and the bytes: a leading "C:" is no drive, and no slash comes before it
        out += "file:" + paths::encode(item).toPercentEncoding("/");
}

// A line longer than any path even as a file URL with every byte escaped names no file.
qsizetype maxLineBytes()
{
    return 4 * pathLimitBytes();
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

// Only a regular file of at most maxBytes is opened: a folder, a device or a pipe would block or
// never end.
bool openRegular(QFile &file, const QString &path, qint64 maxBytes, QIODevice::OpenMode mode)
{
    std::error_code ec;
    const std::filesystem::path name = paths::toFs(path);
    if (!std::filesystem::is_regular_file(name, ec))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(name, ec);
    if (ec || size > static_cast<std::uintmax_t>(maxBytes))
        return false;
    return paths::openByName(file, path, mode);
}

// For a file whose folder takes no new file (read-only, or out of inodes): the new bytes are
// written over the old ones, and the old ones put back when the new ones do not all fit.
bool overwriteInPlace(const QString &path, const QByteArray &data)
{
    QByteArray old;
    {
        QFile file;
        if (!openRegular(file, path, kMaxFileBytes, QIODevice::ReadWrite))
            return false;
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        if (writeWhole(file, data))
            return true;
    }
    // A fresh handle: the failed one still holds the bytes it could not write.
    QFile file;
    if (paths::openByName(file, path, QIODevice::ReadWrite))
        writeWhole(file, old);
    return false;
}

#ifdef Q_OS_UNIX
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// What QSaveFile does, by the name's own bytes: the new file is written beside the old one under
// a temporary name and renamed over it, so a failed save leaves the old file whole and no other
// file behind. noNewFile: the folder took no new file (the caller may write in place).
bool saveBeside(const QString &path, const QByteArray &data, bool *noNewFile)
{
    *noNewFile = false;
    QByteArray target = paths::encode(path);
    if (target.isEmpty() || target.contains('\0'))
        return false;
    // A link is followed, as QSaveFile does: the file it names is replaced, the link stays.
    struct stat link {};
    if (::lstat(target.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char *resolved = ::realpath(target.constData(), nullptr);
        if (!resolved)
            return false;
        target = resolved;
        std::free(resolved);
    }
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || ::access(target.constData(), W_OK) != 0))
        return false;

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            *noNewFile = true;
            return false;
        }
    }
    if (fd < 0)
        return false;
    // The old file's permissions stay; a new one gets the user's umask.
    bool ok = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, data);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}
#endif

} // namespace

Encoding encodingFor(const QString &fileName)
{
    return fileName.endsWith(u".m3u8", Qt::CaseInsensitive) ? Encoding::Utf8 : Encoding::System;
}

std::optional<QString> itemFromLine(QByteArrayView line, const QString &folder, Encoding encoding)
{
    if (line.size() > maxLineBytes() || line.contains('\0'))
        return std::nullopt;
    const QByteArrayView trimmed = trimmedLine(line);
    if (std::all_of(trimmed.begin(), trimmed.end(), isBlankByte) || trimmed.front() == '#')
        return std::nullopt;

    bool wasUtf8 = false;
    const QString asItStands = paths::decode(line, &wasUtf8);
    const bool readAsText = wasUtf8 || encoding == Encoding::Utf8;
    // Most lines read the same whichever way is tried: no file lookups for those.
    if (readAsText && trimmed.size() == line.size() && !isFileUrl(asItStands)
        && !usesBackslashes(asItStands))
        return resolved(asItStands, folder);

    if (auto found = existing(asItStands, folder))
        return found;
    if (trimmed.size() != line.size()) {
        if (auto found = existing(paths::decode(trimmed), folder))
            return found;
    }

    // Trimming takes ASCII off the ends: the rest is UTF-8 exactly when the line is.
    QString text = readAsText ? paths::decode(trimmed) : fromWindows1252(trimmed);
    if (isFileUrl(text)) {
        QString path = paths::pathFromFileUrl(paths::encode(text)).value_or(QString());
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }
    if (usesBackslashes(text) && !isDriveLetterPath(text)) {
        // Names copied byte for byte from the other system may still be found as bytes.
        QByteArray bytes = trimmed.toByteArray();
        bytes.replace('\\', '/');
        if (auto found = existing(paths::decode(bytes), folder))
            return found;
        text.replace(u'\\', u'/');
    }
    return resolved(text, folder);
}

namespace {

// Reads a playlist chunk by chunk. Lines are split on the bytes and read one by one: CR and LF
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
        if (!m_started) {
            m_started = true;
            // The mark is taken off; a second one would be part of the first item.
            if (chunk.startsWith(kUtf8Bom)) {
                chunk = chunk.sliced(kUtf8Bom.size());
                m_encoding = Encoding::Utf8;
            }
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

    void line(QByteArrayView bytes)
    {
        if (auto track = itemFromLine(bytes, m_folder, m_encoding); track && canNameFile(*track))
            m_items.append(std::move(*track));
    }

    Encoding m_encoding;
    const QString &m_folder;
    bool m_started = false;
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
    // Each item's bytes, the name as the system holds it. A .m3u line that is no UTF-8 reads as
    // Windows-1252 once its file has gone, so such a name whose file is missing goes in a URL.
    auto plain = [encoding](const QString &item) {
        return readsBackPlain(item)
            && (encoding == Encoding::Utf8 || !paths::hasEscapes(item) || paths::exists(item));
    };
    QByteArray out;
    qsizetype estimate = 0;
    for (const QString &item : items)
        estimate += item.size() + 2;
    out.reserve(estimate);
    for (const QString &item : items) {
        if (item.isEmpty())
            continue; // an empty item names no track and has no line of its own
        if (plain(item))
            paths::appendEncoded(out, item);
        else
            appendUrl(out, item); // ASCII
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

bool openFile(QFile &file, const QString &path, qint64 maxBytes)
{
    return openRegular(file, path, maxBytes, QIODevice::ReadOnly);
}

std::optional<QStringList> readFile(const QString &path, qint64 maxBytes)
{
    QFile file;
    if (!openFile(file, path, maxBytes))
        return std::nullopt;
    return read(file, encodingFor(path), QFileInfo(path).absolutePath(), maxBytes);
}

bool save(QSaveFile &file, const QStringList &items)
{
    const QByteArray data = serialize(items, encodingFor(file.fileName()));
#ifdef Q_OS_UNIX
    // QSaveFile would write it under another name, with U+FFFD for the bytes that are no UTF-8.
    if (paths::hasEscapes(file.fileName())) {
        bool noNewFile = false;
        if (saveBeside(file.fileName(), data, &noNewFile))
            return true;
        return noNewFile && overwriteInPlace(file.fileName(), data);
    }
#endif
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
