/*
 * Keeps frames in a circular buffer. The read and write positions only grow between clears: their
 * difference is the fill level, and each modulo the capacity gives the place in the buffer.
 */
#include "engine/audio_ring.h"

#include <algorithm>
#include <cstring>

void AudioRing::reset(std::size_t capacityFrames, int channels)
{
    m_capacity = capacityFrames;
    m_channels = channels;
    const std::size_t samples = capacityFrames * static_cast<std::size_t>(channels);
    if (m_data.size() < samples)
        m_data.resize(samples);
    clear();
}

void AudioRing::clear()
{
    m_read = 0;
    m_write = 0;
}

std::int16_t *AudioRing::writeArea(std::size_t *frames)
{
    if (m_capacity == 0) {
        *frames = 0;
        return nullptr;
    }
    // With capacity 8, 6 written and 3 read, 5 frames are free but only 2 before the end; the rest
    // takes another call after commit().
    const std::size_t at = static_cast<std::size_t>(m_write % m_capacity);
    *frames = std::min(space(), m_capacity - at);
    return m_data.data() + at * static_cast<std::size_t>(m_channels);
}

void AudioRing::commit(std::size_t frames)
{
    m_write += std::min(frames, space());
}

std::size_t AudioRing::read(std::int16_t *out, std::size_t frames)
{
    const std::size_t n = std::min(frames, available());
    const auto ch = static_cast<std::size_t>(m_channels);
    std::size_t done = 0;
    // Two passes at most, the second from the buffer's start; at capacity 0, n is 0 and the modulo
    // is never reached.
    while (done < n) {
        const std::size_t at = static_cast<std::size_t>((m_read + done) % m_capacity);
        const std::size_t chunk = std::min(n - done, m_capacity - at);
        std::memcpy(out + done * ch, m_data.data() + at * ch, chunk * ch * sizeof(std::int16_t));
        done += chunk;
    }
    m_read += n;
    return n;
}
