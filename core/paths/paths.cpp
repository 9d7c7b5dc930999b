#include "core/paths/paths.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif

namespace paths {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // escapes are U+DC80 ... U+DCFF

bool inEscapeRange(char16_t c)
{
    return (c & 0xFF80) == 0xDC80;
}

// The low half of a surrogate pair may fall in the escapes' range too: it is no escape.
bool isEscapeAt(QStringView text, qsizetype i)
{
    return inEscapeRange(text[i].unicode()) && (i == 0 || !text[i - 1].isHighSurrogate());
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF); a byte that starts no
// valid sequence becomes its escape and decoding goes on at the next byte.
QString decodeEscaping(QByteArrayView bytes, bool *escaped)
{
    QString out;
    out.reserve(bytes.size());
    *escaped = false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            out.append(QChar(b));
            ++p;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, least = 0x10000;
        }
        bool ok = len > 0 && end - p >= len;
        for (int i = 1; ok && i < len; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        ok = ok && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!ok) {
            out.append(QChar(char16_t(kEscapeBase + b)));
            *escaped = true;
            ++p;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        p += len;
    }
    return out;
}

char *putUtf8(char *dst, char32_t cp)
{
    if (cp < 0x80) {
        *dst++ = char(cp);
    } else if (cp < 0x800) {
        *dst++ = char(0xC0 | (cp >> 6));
        *dst++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *dst++ = char(0xE0 | (cp >> 12));
        *dst++ = char(0x80 | ((cp >> 6) & 0x3F));
        *dst++ = char(0x80 | (cp & 0x3F));
    } else {
        *dst++ = char(0xF0 | (cp >> 18));
        *dst++ = char(0x80 | ((cp >> 12) & 0x3F));
        *dst++ = char(0x80 | ((cp >> 6) & 0x3F));
        *dst++ = char(0x80 | (cp & 0x3F));
    }
    return dst;
}

// Bytes or UTF-16 units all below 0x80, eight bytes at a time: most names are plain ASCII, which
// is the fastest to convert and holds no escape.
template <typename Unit>
bool isAscii(const Unit *p, qsizetype size)
{
    constexpr std::uint64_t kHighBits = sizeof(Unit) == 1 ? 0x8080808080808080ULL : 0xFF80FF80FF80FF80ULL;
    constexpr qsizetype kPerWord = 8 / sizeof(Unit);
    const Unit *const end = p + size;
    std::uint64_t any = 0;
    for (; end - p >= kPerWord; p += kPerWord) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; p < end; ++p)
        any |= static_cast<std::make_unsigned_t<Unit>>(*p);
    return (any & kHighBits) == 0;
}

} // namespace

QString decode(QByteArrayView bytes, bool *wasUtf8)
{
    if (wasUtf8)
        *wasUtf8 = true;
    if (isAscii(bytes.data(), bytes.size()))
        return QString::fromLatin1(bytes);
    // Valid UTF-8, by far the common case, goes through Qt's fast converter. A leading byte-order
    // mark is part of a name like any other character.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    bool escaped = false;
    if (utf8.hasError())
        text = decodeEscaping(bytes, &escaped);
    if (wasUtf8 && escaped)
        *wasUtf8 = false;
    return text;
}

bool hasEscapes(QStringView text)
{
    if (isAscii(text.utf16(), text.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEscapeAt(text, i))
            return true;
    return false;
}

void appendEncoded(QByteArray &out, QStringView path)
{
    const qsizetype start = out.size();
    out.resize(start + path.size() * 3); // a UTF-16 unit never takes more than three bytes
    char *dst = out.data() + start;
    // Qt's fast converter takes anything but a lone surrogate; an escape is one, so it reports it.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    dst = utf8.appendToBuffer(dst, path);
    if (utf8.hasError()) {
        dst = out.data() + start;
        const qsizetype n = path.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = path[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(path[i + 1].unicode())) {
                dst = putUtf8(dst, QChar::surrogateToUcs4(c, path[i + 1].unicode()));
                ++i;
            } else if (inEscapeRange(c)) { // not after a high surrogate: that was a pair
                *dst++ = char(c - kEscapeBase);
            } else {
                // A lone surrogate that is no escape came from no file name.
                dst = putUtf8(dst, QChar::isSurrogate(c) ? char32_t(QChar::ReplacementCharacter) : c);
            }
        }
    }
    out.resize(dst - out.constData());
}

QByteArray encode(QStringView path)
{
    QByteArray out;
    appendEncoded(out, path);
    return out;
}

QString display(const QString &text)
{
    if (!hasEscapes(text))
        return text;
    QString shown = text;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEscapeAt(text, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

std::filesystem::path toFs(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(encode(path).toStdString());
#endif
}

QString fromFs(NativeName name)
{
#ifdef Q_OS_WIN
    return QString::fromWCharArray(name.data(), static_cast<qsizetype>(name.size()));
#else
    return decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
#endif
}

bool exists(const QString &path)
{
    const QByteArray bytes = encode(path);
    if (bytes.isEmpty() || bytes.contains('\0')) // the system would look at a shorter name
        return false;
    std::error_code ec;
    return std::filesystem::exists(toFs(path), ec);
}

QString currentPath()
{
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? QDir::currentPath() : fromFs(cwd.native());
}

bool openByName(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
#ifdef Q_OS_UNIX
    const QByteArray bytes = encode(path);
    if (bytes.contains('\0'))
        return false;
    const int fd = ::open(bytes.constData(), ((mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
#else
    file.setFileName(path);
    return file.open(mode);
#endif
}

bool openForReading(QFile &file, const QString &path)
{
    return openByName(file, path, QIODevice::ReadOnly);
}

QByteArray fileUrl(const QString &absolutePath)
{
    QString path = QDir::fromNativeSeparators(absolutePath);
    if (!path.startsWith(u'/'))
        path.prepend(u'/'); // "C:/Music" is "file:///C:/Music"
    return QByteArrayLiteral("file://") + encode(path).toPercentEncoding("/");
}

std::optional<QString> pathFromFileUrl(QByteArrayView url)
{
    constexpr QByteArrayView scheme("file:");
    if (url.size() < scheme.size() || qstrnicmp(url.data(), scheme.size(), scheme.data(), scheme.size()) != 0)
        return std::nullopt;
    QByteArrayView rest = url.sliced(scheme.size());
    // A query or a fragment is no part of the name.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == '?' || rest[i] == '#') {
            rest = rest.first(i);
            break;
        }
    }
    QByteArray path;
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        qsizetype slash = 0;
        while (slash < rest.size() && rest[slash] != '/')
            ++slash;
        const QByteArrayView host = rest.first(slash);
        rest = rest.sliced(slash);
        if (!host.isEmpty() && qstrnicmp(host.data(), host.size(), "localhost", 9) != 0)
            path = "//" + host.toByteArray(); // a share on another machine, as SMB paths are written
    }
    path += rest.toByteArray();
    path = QByteArray::fromPercentEncoding(path);
    if (path.contains('\0'))
        return QString();
#ifdef Q_OS_WIN
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':')
        path.remove(0, 1); // "/C:/Music"
#endif
    return QDir::toNativeSeparators(decode(path));
}

} // namespace paths
