#include "engine/audio_ring.h"

#include <algorithm>
#include <cstring>
#include <thread>

void AudioRing::reset(std::size_t capacityFrames, int channels)
{
    clear();
    // The ring is empty and no read is under way: a read that starts now finds nothing to copy
    // and touches neither the shape nor the memory.
    const std::size_t samples = capacityFrames * static_cast<std::size_t>(channels);
    if (m_data.size() < samples || m_data.size() / 2 > samples)
        std::vector<std::int16_t>(samples).swap(m_data);
    m_capacity.store(capacityFrames, std::memory_order_relaxed);
    m_channels.store(channels, std::memory_order_relaxed);
    // Published with the next commit's release.
}

void AudioRing::clear()
{
    m_read.store(m_write.load(std::memory_order_relaxed), std::memory_order_seq_cst);
    waitForReader();
}

void AudioRing::waitForReader() const
{
    while (m_reading.load(std::memory_order_seq_cst))
        std::this_thread::yield();
}

std::size_t AudioRing::available() const
{
    const std::uint64_t w = m_write.load(std::memory_order_acquire);
    const std::uint64_t r = m_read.load(std::memory_order_seq_cst);
    return w > r ? static_cast<std::size_t>(w - r) : 0;
}

std::int16_t *AudioRing::writeArea(std::size_t *frames)
{
    const std::size_t cap = capacity();
    if (cap == 0) {
        *frames = 0;
        return nullptr;
    }
    const std::uint64_t w = m_write.load(std::memory_order_relaxed);
    const auto at = static_cast<std::size_t>(w % cap);
    *frames = std::min(space(), cap - at);
    return m_data.data() + at * static_cast<std::size_t>(channels());
}

void AudioRing::commit(std::size_t frames)
{
    const std::uint64_t w = m_write.load(std::memory_order_relaxed);
    m_write.store(w + std::min(frames, space()), std::memory_order_release);
}

std::size_t AudioRing::read(std::int16_t *out, std::size_t frames)
{
    // Announced before the position is read: a clear() either sees the read under way and waits
    // for it, or has moved the position before the read finds it.
    m_reading.store(true, std::memory_order_seq_cst);
    const std::uint64_t r = m_read.load(std::memory_order_seq_cst);
    const std::uint64_t w = m_write.load(std::memory_order_acquire);
    std::size_t n = std::min<std::size_t>(frames, w > r ? static_cast<std::size_t>(w - r) : 0);
    if (n > 0) {
        const std::size_t cap = capacity();
        const auto ch = static_cast<std::size_t>(channels());
        std::size_t done = 0;
        while (done < n) {
            const auto at = static_cast<std::size_t>((r + done) % cap);
            const std::size_t chunk = std::min(n - done, cap - at);
            std::memcpy(out + done * ch, m_data.data() + at * ch, chunk * ch * sizeof(std::int16_t));
            done += chunk;
        }
        std::uint64_t expected = r;
        // A clear() meanwhile: what was copied belongs to the content dropped.
        if (!m_read.compare_exchange_strong(expected, r + n, std::memory_order_seq_cst))
            n = 0;
    }
    m_reading.store(false, std::memory_order_release);
    return n;
}
