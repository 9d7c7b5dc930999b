#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct mpg123_handle_struct;
struct TrackTags;

// libmpg123 set up for playback: gapless trimming from the LAME/Xing header, sample-accurate
// seeking, signed 16-bit interleaved output at the stream's own rate and channel count. Reads a
// file or a memory buffer through the same path, so the fuzzer exercises what the player runs.
class Mp3Decoder
{
public:
    enum class Failure { None, Missing, Unreadable, NotAFile, Empty, NotMpegAudio, NoMemory };
    // Playback skips the ID3v2 tag unread; Keep parses it for tags().
    enum class Id3 { Skip, Keep };

    explicit Mp3Decoder(Id3 id3 = Id3::Skip);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder &) = delete;
    Mp3Decoder &operator=(const Mp3Decoder &) = delete;

    // Never blocks on a FIFO or device node: only regular files are read.
    bool openFile(const std::string &path);
    // The buffer must outlive the decoder.
    bool openMemory(const unsigned char *data, std::size_t size);
    void close();

    Failure failure() const { return m_failure; }
    // Why the last open failed, as the end of a sentence ("the file does not exist").
    std::string failureText() const;

    long rate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Frames after gapless trimming; -1 when unknown.
    std::int64_t lengthFrames() const;
    // Decodes up to maxFrames frames into out; returns the frames written, 0 only at the end.
    std::size_t read(std::int16_t *out, std::size_t maxFrames);
    // Moves to frame (clamped at 0); returns the frame reached, or -1 when the stream cannot seek.
    std::int64_t seek(std::int64_t frame);
    bool atEnd() const { return m_atEnd; }
    // Title, artists and album of the open stream from its ID3v2 tag, each missing one from its
    // ID3v1 tag; empty fields unless constructed with Id3::Keep.
    TrackTags tags() const;

    // Where libmpg123 reads from: a file descriptor or a memory buffer.
    struct Source
    {
        int fd = -1;
        const unsigned char *data = nullptr;
        std::size_t size = 0; // of the memory buffer, or of the file
        std::size_t pos = 0;
        // Leading bytes libmpg123 does not see: an ID3v2 tag whose size lies.
        std::size_t start = 0;
        std::vector<unsigned char> block; // read ahead from fd
        std::size_t blockPos = 0;
        std::size_t blockLen = 0;
        int readErrno = 0;
    };

private:
    bool openSource();
    // Opens libmpg123 on the source from byte start.
    Failure openFrom(std::size_t start);
    std::size_t decode(std::int16_t *out, std::size_t maxFrames);
    bool fail(Failure failure, int error = 0);

    mpg123_handle_struct *m_handle = nullptr;
    Id3 m_id3 = Id3::Skip;
    Source m_source;
    Failure m_failure = Failure::None;
    int m_errno = 0;
    long m_rate = 0;
    std::int64_t m_lengthFrames = -1;
    int m_channels = 0;
    bool m_atEnd = false;
    // Audio decoded while checking that the stream holds any; handed out first by read().
    std::vector<std::int16_t> m_pending;
    std::size_t m_pendingPos = 0;
};
