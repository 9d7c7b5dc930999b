#include "engine/mp3_decoder.h"

#include "engine/track_tags.h"

#include <mpg123.h>

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failure's reason as the user reads it, in the user's language.
std::string text(const char *reason)
{
    return QCoreApplication::translate("Mp3Decoder", reason).toStdString();
}

// Enough decoded audio to know the stream really is MPEG audio: a few frames.
constexpr std::size_t kCheckFrames = 4 * 1152;
// libmpg123 asks for a frame at a time; the file is read in blocks of this size instead.
constexpr std::size_t kReadBlock = 64 * 1024;
// libmpg123 reads a whole ID3v2 tag into memory to parse it, and its header may claim up to
// 256 MiB. Past this size (far above a tag with a large cover picture) the tag is skipped unread.
constexpr std::size_t kMaxId3v2Bytes = 16 * 1024 * 1024;
constexpr std::size_t kId3v2HeaderBytes = 10;

ssize_t readFd(Mp3Decoder::Source *s, void *buffer, size_t bytes)
{
    for (;;) {
        const ssize_t n = ::read(s->fd, buffer, bytes);
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            s->readErrno = errno;
            return -1;
        }
    }
}

mpg123_ssize_t readSource(void *handle, void *buffer, size_t bytes)
{
    auto *s = static_cast<Mp3Decoder::Source *>(handle);
    if (s->fd >= 0) {
        if (s->blockPos == s->blockLen) {
            if (bytes >= kReadBlock)
                return readFd(s, buffer, bytes);
            s->block.resize(kReadBlock);
            const ssize_t n = readFd(s, s->block.data(), kReadBlock);
            if (n <= 0)
                return n;
            s->blockPos = 0;
            s->blockLen = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(bytes, s->blockLen - s->blockPos);
        std::memcpy(buffer, s->block.data() + s->blockPos, n);
        s->blockPos += n;
        return static_cast<mpg123_ssize_t>(n);
    }
    if (s->pos >= s->size)
        return 0;
    const std::size_t n = std::min(bytes, s->size - s->pos);
    if (n > 0)
        std::memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return static_cast<mpg123_ssize_t>(n);
}

// Offsets are libmpg123's, counted from the source's start.
off_t seekSource(void *handle, off_t offset, int whence)
{
    auto *s = static_cast<Mp3Decoder::Source *>(handle);
    const auto start = static_cast<off_t>(s->start);
    if (s->fd >= 0) {
        if (whence == SEEK_CUR) {
            // Relative to what libmpg123 has read, not to where the block read left the file.
            const off_t filePos = ::lseek(s->fd, 0, SEEK_CUR);
            if (filePos < 0)
                return -1;
            offset += filePos - static_cast<off_t>(s->blockLen - s->blockPos) - start;
            whence = SEEK_SET;
        }
        if (whence == SEEK_SET) {
            if (offset < 0)
                return -1;
            offset += start;
        }
        const off_t reached = ::lseek(s->fd, offset, whence);
        if (reached < 0)
            return -1;
        s->blockPos = s->blockLen = 0;
        if (reached < start) {
            ::lseek(s->fd, start, SEEK_SET);
            return -1;
        }
        return reached - start;
    }
    off_t base = 0;
    if (whence == SEEK_SET)
        base = start;
    else if (whence == SEEK_CUR)
        base = static_cast<off_t>(s->pos);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(s->size);
    else
        return -1;
    if (offset < start - base || offset > static_cast<off_t>(s->size) - base)
        return -1;
    s->pos = static_cast<std::size_t>(base + offset);
    return static_cast<off_t>(s->pos) - start;
}

// An ID3v2 text field may hold several values, each ended by a zero byte.
std::vector<std::string> id3v2Values(const mpg123_string *field)
{
    std::vector<std::string> values;
    if (!field || !field->p)
        return values;
    const char *p = field->p;
    const char *const end = field->p + field->fill;
    for (;;) {
        const void *zero = std::memchr(p, 0, static_cast<std::size_t>(end - p));
        const char *valueEnd = zero ? static_cast<const char *>(zero) : end;
        if (std::string value = tagTextToUtf8({p, static_cast<std::size_t>(valueEnd - p)}); !value.empty())
            values.push_back(std::move(value));
        if (valueEnd == end)
            return values;
        p = valueEnd + 1;
    }
}

std::string firstOf(std::vector<std::string> values)
{
    return values.empty() ? std::string() : std::move(values.front());
}

// A fixed-width ID3v1 field: ended by a zero byte or padded with spaces.
std::string id3v1Field(const char *field, std::size_t width)
{
    std::size_t n = ::strnlen(field, width);
    while (n > 0 && field[n - 1] == ' ')
        --n;
    return tagTextToUtf8({field, n});
}

// The size an ID3v2 tag at the source's start claims, header and footer included; 0 when
// there is none.
std::size_t leadingId3v2Size(const Mp3Decoder::Source &s)
{
    unsigned char head[kId3v2HeaderBytes] = {};
    if (s.fd >= 0) {
        if (::pread(s.fd, head, sizeof head, static_cast<off_t>(s.start)) != static_cast<ssize_t>(sizeof head))
            return 0;
    } else if (s.size >= s.start + sizeof head) {
        std::memcpy(head, s.data + s.start, sizeof head);
    }
    if (std::memcmp(head, "ID3", 3) != 0)
        return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (head[i] & 0x7f);
    return size + sizeof head + ((head[5] & 0x10) ? sizeof head : 0);
}

bool readAt(const Mp3Decoder::Source &s, std::size_t at, unsigned char *out, std::size_t n)
{
    if (at > s.size || n > s.size - at)
        return false;
    if (s.fd >= 0)
        return ::pread(s.fd, out, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    std::memcpy(out, s.data + at, n);
    return true;
}

// Where the ID3v2 tag at the source's start really ends: its frames walked from the header as
// far as the source holds them, then its padding of zero bytes. 0 when there is no such tag.
std::size_t id3v2FramesEnd(const Mp3Decoder::Source &s)
{
    unsigned char head[kId3v2HeaderBytes];
    if (!readAt(s, 0, head, sizeof head) || std::memcmp(head, "ID3", 3) != 0)
        return 0;
    const int version = head[3];
    if (version < 2 || version > 4)
        return 0;
    const auto syncsafe = [](const unsigned char *b) {
        return std::size_t(b[0] & 0x7f) << 21 | std::size_t(b[1] & 0x7f) << 14 | std::size_t(b[2] & 0x7f) << 7
               | std::size_t(b[3] & 0x7f);
    };
    const auto be = [](const unsigned char *b, int n) {
        std::size_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | b[i];
        return v;
    };
    std::size_t pos = sizeof head;
    if (version >= 3 && (head[5] & 0x40)) {
        unsigned char ext[4];
        if (!readAt(s, pos, ext, sizeof ext))
            return pos;
        pos += version == 4 ? syncsafe(ext) : be(ext, 4) + 4;
    }
    const std::size_t idBytes = version == 2 ? 3 : 4;
    const std::size_t frameHeader = version == 2 ? 6 : 10;
    unsigned char frame[10];
    while (readAt(s, pos, frame, frameHeader)) {
        const bool named = std::all_of(frame, frame + idBytes, [](unsigned char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        if (!named)
            break;
        const std::size_t size = version == 2 ? be(frame + 3, 3) : version == 3 ? be(frame + 4, 4) : syncsafe(frame + 4);
        if (size > s.size - pos - frameHeader)
            break;
        pos += frameHeader + size;
    }
    unsigned char chunk[4096];
    pos = std::min(pos, s.size); // an extended header may claim more than the source holds
    for (;;) {
        const std::size_t n = std::min(sizeof chunk, s.size - std::min(pos, s.size));
        if (n == 0 || !readAt(s, pos, chunk, n))
            return pos;
        const auto *nonZero = std::find_if(chunk, chunk + n, [](unsigned char c) { return c != 0; });
        pos += static_cast<std::size_t>(nonZero - chunk);
        if (nonZero != chunk + n)
            return pos;
    }
}

void initLibrary()
{
    // Needed by libmpg123 before 1.27; harmless after.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

Mp3Decoder::Mp3Decoder(Id3 id3)
    : m_id3(id3)
{
}

Mp3Decoder::~Mp3Decoder()
{
    close();
}

void Mp3Decoder::close()
{
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
        m_handle = nullptr;
    }
    if (m_source.fd >= 0)
        ::close(m_source.fd);
    m_source = Source{};
    m_rate = 0;
    m_lengthFrames = -1;
    m_channels = 0;
    m_atEnd = false;
    m_pending.clear();
    m_pendingPos = 0;
}

bool Mp3Decoder::fail(Failure failure, int error)
{
    close();
    m_failure = failure;
    m_errno = error;
    return false;
}

bool Mp3Decoder::openFile(const std::string &path)
{
    close();
    m_failure = Failure::None;
    // O_NONBLOCK: opening a FIFO must not wait for a writer. Cleared again for regular files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        return fail(e == ENOENT || e == ENOTDIR ? Failure::Missing : Failure::Unreadable, e);
    }
    m_source.fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(Failure::Unreadable, errno);
    if (S_ISDIR(st.st_mode))
        return fail(Failure::NotAFile, EISDIR);
    if (!S_ISREG(st.st_mode))
        return fail(Failure::NotAFile);
    if (st.st_size == 0)
        return fail(Failure::Empty);
    m_source.size = static_cast<std::size_t>(st.st_size);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return openSource();
}

bool Mp3Decoder::openMemory(const unsigned char *data, std::size_t size)
{
    close();
    m_failure = Failure::None;
    if (size == 0)
        return fail(Failure::Empty);
    m_source.data = data;
    m_source.size = size;
    return openSource();
}

bool Mp3Decoder::openSource()
{
    initLibrary();
    std::size_t start = 0;
    if (const std::size_t claimed = leadingId3v2Size(m_source); claimed > 0) {
        // A tag whose size lies: claiming more than the file holds, it would be skipped to the
        // end of the file; claiming less than its frames take, it would be read on from inside
        // a frame. The audio is looked for where the frames really end.
        const std::size_t end = id3v2FramesEnd(m_source);
        if (claimed > m_source.size || end > claimed)
            start = end;
    }
    const Failure failure = openFrom(start);
    if (failure != Failure::None)
        return fail(failure, failure == Failure::Unreadable ? m_source.readErrno : 0);
    return true;
}

Mp3Decoder::Failure Mp3Decoder::openFrom(std::size_t start)
{
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
        m_handle = nullptr;
    }
    m_source.start = start;
    m_source.pos = start;
    m_source.blockPos = m_source.blockLen = 0;
    if (m_source.fd >= 0 && ::lseek(m_source.fd, static_cast<off_t>(start), SEEK_SET) < 0)
        return Failure::Unreadable;

    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle)
        return Failure::NoMemory;
    const bool skipId3v2 = m_id3 == Id3::Skip || leadingId3v2Size(m_source) > kMaxId3v2Bytes;
    mpg123_param(m_handle, MPG123_ADD_FLAGS,
                 MPG123_GAPLESS | MPG123_QUIET | (skipId3v2 ? MPG123_SKIP_ID3V2 : 0), 0.0);
    mpg123_param(m_handle, MPG123_REMOVE_FLAGS, MPG123_FUZZY, 0.0);
    // After a seek, enough frames are decoded ahead to refill the bit reservoir even of small
    // low-rate frames; with libmpg123's default the first frames after a seek can come out silent.
    mpg123_param(m_handle, MPG123_PREFRAMES, 16, 0.0);
    mpg123_format_none(m_handle);
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_replace_reader_handle(m_handle, readSource, seekSource, nullptr) != MPG123_OK
        || mpg123_open_handle(m_handle, &m_source) != MPG123_OK)
        return Failure::NoMemory;

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0
        || (channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16)
        return m_source.readErrno != 0 ? Failure::Unreadable : Failure::NotMpegAudio;
    // One output format for the whole file: a later change of rate or channels inside the
    // stream (a false header in damaged data, glued files) is converted by libmpg123 instead of
    // reaching the sound device.
    mpg123_format_none(m_handle);
    mpg123_format(m_handle, rate, channels, MPG123_ENC_SIGNED_16);
    m_rate = rate;
    m_channels = channels;
    // Taken before anything is decoded, while the stream's rate is the output's. Once a false
    // header in damaged data has made libmpg123 resample, its length walks every frame the
    // LAME/Xing header claims: many seconds of CPU for a claimed four billion.
    const off_t length = mpg123_length(m_handle);
    m_lengthFrames = length >= 0 ? static_cast<std::int64_t>(length) : -1;

    m_atEnd = false;
    m_pending.resize(kCheckFrames * static_cast<std::size_t>(channels));
    std::size_t got = 0;
    while (got < kCheckFrames) {
        const std::size_t n = decode(m_pending.data() + got * static_cast<std::size_t>(channels),
                                     kCheckFrames - got);
        if (n == 0)
            break;
        got += n;
    }
    if (got == 0)
        return m_source.readErrno != 0 ? Failure::Unreadable : Failure::NotMpegAudio;
    m_pending.resize(got * static_cast<std::size_t>(channels));
    m_pendingPos = 0;
    m_atEnd = false;
    return Failure::None;
}

std::string Mp3Decoder::failureText() const
{
    switch (m_failure) {
    case Failure::None:
        return {};
    case Failure::Missing:
        return text(QT_TRANSLATE_NOOP("Mp3Decoder", "the file does not exist"));
    case Failure::Unreadable:
        return text(QT_TRANSLATE_NOOP("Mp3Decoder", "the file cannot be read")) + " (" + std::strerror(m_errno ? m_errno : EIO) + ")";
    case Failure::NotAFile:
        return text(m_errno == EISDIR ? QT_TRANSLATE_NOOP("Mp3Decoder", "it is a folder, not a file") : QT_TRANSLATE_NOOP("Mp3Decoder", "it is not a regular file"));
    case Failure::Empty:
        return text(QT_TRANSLATE_NOOP("Mp3Decoder", "the file is empty"));
    case Failure::NotMpegAudio:
        return text(QT_TRANSLATE_NOOP("Mp3Decoder", "it is not MPEG audio"));
    case Failure::NoMemory:
        return text(QT_TRANSLATE_NOOP("Mp3Decoder", "out of memory"));
    }
    return {};
}

std::int64_t Mp3Decoder::lengthFrames() const
{
    return m_handle ? m_lengthFrames : -1;
}

TrackTags Mp3Decoder::tags() const
{
    TrackTags tags;
    mpg123_id3v1 *v1 = nullptr;
    mpg123_id3v2 *v2 = nullptr;
    if (!m_handle || m_id3 != Id3::Keep || !(mpg123_meta_check(m_handle) & MPG123_ID3)
        || mpg123_id3(m_handle, &v1, &v2) != MPG123_OK)
        return tags;
    if (v2) {
        tags.title = firstOf(id3v2Values(v2->title));
        tags.artists = id3v2Values(v2->artist);
        tags.album = firstOf(id3v2Values(v2->album));
    }
    if (v1) {
        if (tags.title.empty())
            tags.title = id3v1Field(v1->title, sizeof v1->title);
        if (std::string artist = id3v1Field(v1->artist, sizeof v1->artist); tags.artists.empty() && !artist.empty())
            tags.artists.push_back(std::move(artist));
        if (tags.album.empty())
            tags.album = id3v1Field(v1->album, sizeof v1->album);
    }
    return tags;
}

std::size_t Mp3Decoder::read(std::int16_t *out, std::size_t maxFrames)
{
    if (!m_handle || maxFrames == 0)
        return 0;
    const auto channels = static_cast<std::size_t>(m_channels);
    if (m_pendingPos < m_pending.size()) {
        const std::size_t frames = std::min(maxFrames, (m_pending.size() - m_pendingPos) / channels);
        std::memcpy(out, m_pending.data() + m_pendingPos, frames * channels * sizeof(std::int16_t));
        m_pendingPos += frames * channels;
        return frames;
    }
    return decode(out, maxFrames);
}

std::size_t Mp3Decoder::decode(std::int16_t *out, std::size_t maxFrames)
{
    if (m_atEnd)
        return 0;
    const auto channels = static_cast<std::size_t>(m_channels);
    const std::size_t frameBytes = channels * sizeof(std::int16_t);
    // Empty successful reads happen (a frame skipped while resyncing); a stream that yields only
    // those is ended rather than spun on.
    for (int empty = 0; empty < 1000; ++empty) {
        size_t done = 0;
        const int err = mpg123_read(m_handle, reinterpret_cast<unsigned char *>(out),
                                    maxFrames * frameBytes, &done);
        if (done >= frameBytes)
            return done / frameBytes;
        if (err == MPG123_OK || err == MPG123_NEW_FORMAT)
            continue;
        break; // MPG123_DONE, or an error the decoder could not resync past
    }
    m_atEnd = true;
    return 0;
}

std::int64_t Mp3Decoder::seek(std::int64_t frame)
{
    if (!m_handle)
        return -1;
    m_pending.clear();
    m_pendingPos = 0;
    const off_t reached = mpg123_seek(m_handle, static_cast<off_t>(std::max<std::int64_t>(frame, 0)), SEEK_SET);
    if (reached < 0) {
        m_atEnd = true;
        return -1;
    }
    m_atEnd = false;
    return static_cast<std::int64_t>(reached);
}
