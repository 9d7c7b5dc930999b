#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A bounded ring of interleaved 16-bit frames between one producer and one consumer. It holds no
// lock: its owner guards the calls, and the producer may fill the area writeArea() returns
// without the lock, since the consumer never touches free space.
class AudioRing
{
public:
    // Drops the content and sets the shape; memory is kept when it is large enough.
    void reset(std::size_t capacityFrames, int channels);
    void clear();

    std::size_t capacity() const { return m_capacity; }
    int channels() const { return m_channels; }
    std::size_t available() const { return static_cast<std::size_t>(m_write - m_read); }
    std::size_t space() const { return m_capacity - available(); }

    // The free area that starts at the write position and does not wrap.
    std::int16_t *writeArea(std::size_t *frames);
    void commit(std::size_t frames);
    // Copies up to frames frames out; returns how many.
    std::size_t read(std::int16_t *out, std::size_t frames);

private:
    std::vector<std::int16_t> m_data;
    std::size_t m_capacity = 0;
    int m_channels = 1;
    std::uint64_t m_read = 0;
    std::uint64_t m_write = 0;
};
