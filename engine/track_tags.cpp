/*
 * Gets a track's tags and length by opening it with an Mp3Decoder, and turns tag bytes of
 * uncertain encoding into UTF-8. Both readTrackTags() overloads go through tagsOf() once the open
 * succeeds and give empty tags otherwise. tagTextToUtf8() asks isValidUtf8() first and converts
 * byte by byte only when the answer is no.
 */
#include "engine/track_tags.h"

#include "engine/mp3_decoder.h"

namespace {

// Windows-1252 from 0x80 to 0x9f; the rest of its upper half is Latin-1. Unassigned: U+FFFD.
constexpr char16_t kCp1252[32] = {0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                  0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd,
                                  0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                  0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178};

TrackTags tagsOf(const Mp3Decoder &decoder)
{
    TrackTags tags = decoder.tags();
    const std::int64_t frames = decoder.lengthFrames();
    // Without a known length or rate, seconds keeps what decoder.tags() gave; the test also rules
    // out dividing by zero. 441000 frames at 44100 Hz give 10.0.
    if (frames > 0 && decoder.rate() > 0)
        tags.seconds = static_cast<double>(frames) / static_cast<double>(decoder.rate());
    return tags;
}

} // namespace

TrackTags readTrackTags(const std::string &path)
{
    Mp3Decoder decoder(Mp3Decoder::Id3::Keep);
    return decoder.openFile(path) ? tagsOf(decoder) : TrackTags{};
}

TrackTags readTrackTags(const unsigned char *data, std::size_t size)
{
    Mp3Decoder decoder(Mp3Decoder::Id3::Keep);
    return decoder.openMemory(data, size) ? tagsOf(decoder) : TrackTags{};
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
            cp = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            cp = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + more and must lie inside the text: 0xc3 as the
        // final byte fails here, before the loop could read past the end.
        if (i + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3f);
        }
        // The right number of bytes is not enough: e0 80 80 decodes to 0, which needs one byte,
        // and ed a0 80 to the surrogate 0xd800.
        if ((more == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) || (more == 3 && (cp < 0x10000 || cp > 0x10ffff)))
            return false;
        i += more + 1;
    }
    return true;
}

std::string tagTextToUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // 0x80 becomes U+20AC, written below as e2 82 ac; 0xe9 stays U+00E9 and becomes c3 a9.
        const char16_t cp = b >= 0x80 && b < 0xa0 ? kCp1252[b - 0x80] : b;
        if (cp < 0x80) {
            text += static_cast<char>(cp);
        } else if (cp < 0x800) {
            text += static_cast<char>(0xc0 | (cp >> 6));
            text += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            text += static_cast<char>(0xe0 | (cp >> 12));
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            text += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    return text;
}
