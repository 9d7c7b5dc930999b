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
    const std::size_t n = std::min(bytes, s->size - s->pos);
    if (n > 0)
        std::memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekSource(void *handle, off_t offset, int whence)
{
    auto *s = static_cast<Mp3Decoder::Source *>(handle);
    if (s->fd >= 0) {
        if (whence == SEEK_CUR) {
            // Relative to what libmpg123 has read, not to where the block read left the file.
            const off_t filePos = ::lseek(s->fd, 0, SEEK_CUR);
            if (filePos < 0)
                return -1;
            offset += filePos - static_cast<off_t>(s->blockLen - s->blockPos);
            whence = SEEK_SET;
        }
        const off_t reached = ::lseek(s->fd, offset, whence);
        if (reached >= 0)
            s->blockPos = s->blockLen = 0;
        return reached;
    }
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(s->pos);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(s->size);
    else if (whence != SEEK_SET)
        return -1;
    if (offset < -base || offset > static_cast<off_t>(s->size) - base)
        return -1;
    s->pos = static_cast<std::size_t>(base + offset);
    return static_cast<off_t>(s->pos);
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

// The size an ID3v2 tag at the start of the source claims, header and footer included; 0 when
// there is none.
std::size_t leadingId3v2Size(const Mp3Decoder::Source &s)
{
    unsigned char head[10] = {};
    if (s.fd >= 0) {
        if (::pread(s.fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
            return 0;
    } else if (s.size >= sizeof head) {
        std::memcpy(head, s.data, sizeof head);
    }
    if (std::memcmp(head, "ID3", 3) != 0)
        return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (head[i] & 0x7f);
    return size + sizeof head + ((head[5] & 0x10) ? sizeof head : 0);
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
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle)
        return fail(Failure::NoMemory);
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
        return fail(Failure::NoMemory);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0
        || (channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16) {
        if (m_source.readErrno != 0)
            return fail(Failure::Unreadable, m_source.readErrno);
        return fail(Failure::NotMpegAudio);
    }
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

    m_pending.resize(kCheckFrames * static_cast<std::size_t>(channels));
    std::size_t got = 0;
    while (got < kCheckFrames) {
        const std::size_t n = decode(m_pending.data() + got * static_cast<std::size_t>(channels),
                                     kCheckFrames - got);
        if (n == 0)
            break;
        got += n;
    }
    if (got == 0) {
        if (m_source.readErrno != 0)
            return fail(Failure::Unreadable, m_source.readErrno);
        return fail(Failure::NotMpegAudio);
    }
    m_pending.resize(got * static_cast<std::size_t>(channels));
    m_pendingPos = 0;
    m_atEnd = false;
    return true;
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
