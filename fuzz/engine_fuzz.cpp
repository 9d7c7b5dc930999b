// Random bytes through the engine's open-and-decode path: the decoder opening a buffer as it
// would a file, decoding into the ring, the callback's copy and gain, and a seek. Then the same
// bytes through the tag reader: ID3v2 and ID3v1 parsing and the text conversion.

#include "engine/audio_ring.h"
#include "engine/mp3_decoder.h"
#include "engine/pcm_gain.h"
#include "engine/track_tags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void checkText(const std::string &text)
{
    // Valid UTF-8 with no zero byte: what a desktop's media controls can show.
    if (!isValidUtf8(text) || text.find('\0') != std::string::npos)
        std::abort();
}

void fuzzTags(const std::uint8_t *data, std::size_t size)
{
    const TrackTags tags = readTrackTags(data, size);
    checkText(tags.title);
    checkText(tags.album);
    for (const std::string &artist : tags.artists) {
        if (artist.empty())
            std::abort();
        checkText(artist);
    }
    if (!std::isfinite(tags.seconds) || tags.seconds < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzTags(data, size);

    Mp3Decoder decoder;
    if (!decoder.openMemory(data, size)) {
        if (decoder.failureText().empty())
            std::abort(); // every failure has a reason to show
        return 0;
    }
    const int channels = decoder.channels();
    if (decoder.rate() <= 0 || (channels != 1 && channels != 2))
        std::abort();
    (void)decoder.lengthFrames();

    AudioRing ring;
    ring.reset(4096, channels);
    std::vector<std::int16_t> out(1024 * static_cast<std::size_t>(channels));
    const float gain = pcm::gainForVolume(-static_cast<int>(size % 2600));
    const std::size_t step = 1 + size % 3000;
    std::size_t total = 0;
    bool seeked = false;
    for (int round = 0; round < 4000; ++round) {
        std::size_t area = 0;
        std::int16_t *p = ring.writeArea(&area);
        const std::size_t n = decoder.read(p, std::min(area, step));
        if (n == 0) {
            if (!decoder.atEnd() && area > 0)
                std::abort(); // 0 frames means the end
            break;
        }
        ring.commit(n);
        total += n;
        while (const std::size_t got = ring.read(out.data(), 1024))
            pcm::applyGain(out.data(), got * static_cast<std::size_t>(channels), gain);
        if (!seeked && total > 3000) {
            seeked = true;
            ring.clear();
            decoder.seek(static_cast<std::int64_t>((size * 7919) % total));
        }
    }
    return 0;
}
