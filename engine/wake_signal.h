#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Wakes one sleeping thread without a lock, so that a thread that must never wait (the sound
// output's) can wake it: the sleeper takes a ticket, looks at what it waits for, and sleeps only
// while nobody has notified since the ticket was taken.
class WakeSignal
{
public:
    std::uint32_t ticket() const { return m_count.load(std::memory_order_acquire); }
    // Returns at once when notify() came after ticket was taken; else at a notify() or at until.
    void wait(std::uint32_t ticket) const;
    void waitUntil(std::uint32_t ticket, std::chrono::steady_clock::time_point until) const;
    // Any thread; never waits.
    void notify();

private:
    std::atomic<std::uint32_t> m_count{0};
};
