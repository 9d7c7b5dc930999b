/*
 * Puts a thread to sleep on a counter and wakes it with Linux futex calls, without a lock.
 * notify() adds one to the counter, so a waiter whose ticket is older finds a different count and
 * returns instead of sleeping through the wake.
 */
#include "engine/wake_signal.h"

#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel compares the word with ticket and sleeps only while they are equal; the atomic's
// storage is the word (a lock-free 32-bit atomic).
void futexWait(const std::atomic<std::uint32_t> *word, std::uint32_t ticket, const timespec *relative)
{
    syscall(SYS_futex, reinterpret_cast<const std::uint32_t *>(word), FUTEX_WAIT_PRIVATE, ticket, relative,
            nullptr, 0);
}

} // namespace

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void WakeSignal::wait(std::uint32_t ticket) const
{
    // The futex call can also return early, for instance on a signal, so the count decides, not
    // the return.
    while (m_count.load(std::memory_order_acquire) == ticket)
        futexWait(&m_count, ticket, nullptr);
}

void WakeSignal::waitUntil(std::uint32_t ticket, std::chrono::steady_clock::time_point until) const
{
    while (m_count.load(std::memory_order_acquire) == ticket) {
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // With 1.5 s left, ns is 1500000000: 1 second and 500000000 ns.
        const timespec relative{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        futexWait(&m_count, ticket, &relative);
    }
}

void WakeSignal::notify()
{
    m_count.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&m_count), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
