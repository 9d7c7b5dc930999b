#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A bounded ring of interleaved 16-bit frames between one producer (the engine's thread) and one
// consumer (the output's thread), without a lock: the positions are atomic and only grow. read() is
// the consumer's and never waits; everything else is the producer's. The producer fills the area
// writeArea() returns and then commits it; the consumer never touches free space.
class AudioRing
{
public:
    // Drops the content and sets the shape; memory is kept when it is large enough and not more
    // than twice that. A read under way is let finish first.
    void reset(std::size_t capacityFrames, int channels);
    // Drops the content; a read under way is let finish first, and what it copied is not counted.
    void clear();

    std::size_t capacity() const { return m_capacity.load(std::memory_order_relaxed); }
    int channels() const { return m_channels.load(std::memory_order_relaxed); }
    std::size_t available() const;
    std::size_t space() const { return capacity() - available(); }

    // The free area that starts at the write position and does not wrap.
    std::int16_t *writeArea(std::size_t *frames);
    void commit(std::size_t frames);
    // Copies up to frames frames out; returns how many.
    std::size_t read(std::int16_t *out, std::size_t frames);

private:
    // Waits (briefly: a copy) until no read() is under way.
    void waitForReader() const;

    std::vector<std::int16_t> m_data;
    std::atomic<std::size_t> m_capacity{0};
    std::atomic<int> m_channels{1};
    std::atomic<std::uint64_t> m_read{0};
    std::atomic<std::uint64_t> m_write{0};
    std::atomic<bool> m_reading{false};
};
