#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a track's tags say, for the desktop's media controls. Text is UTF-8; a field the file does
// not give is empty.
struct TrackTags
{
    std::string title;
    std::vector<std::string> artists;
    std::string album;
    double seconds = 0; // the length as the engine plays it; 0 when unknown

    bool operator==(const TrackTags &) const = default;
};

// Blocking, so meant for a worker thread (TrackTagReader), but bounded: the file is read up to its
// first audio frames and its last 128 bytes, a FIFO or device is never waited on, and a damaged
// tag only loses what it damages. A file that is not MPEG audio, or cannot be read, gives
// TrackTags{}.
TrackTags readTrackTags(const std::string &path);
// The same from bytes in memory (tests, the fuzzer).
TrackTags readTrackTags(const unsigned char *data, std::size_t size);

// Tag text as UTF-8: kept as it is when it is valid UTF-8, else read as Windows-1252, which is what
// ID3v1 fields and mislabelled ID3v2 text hold in practice. The result is always valid UTF-8.
std::string tagTextToUtf8(std::string_view bytes);
// Strict: no overlong forms, UTF-16 surrogates or code points beyond U+10FFFF.
bool isValidUtf8(std::string_view text);
