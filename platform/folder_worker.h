#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// Reads of folders and files that a folder that does not answer (a network mount whose server has
// gone) can hold for tens of seconds or for ever. The window's thread hands them here and never
// makes them itself.
class FolderWorker
{
public:
    virtual ~FolderWorker() = default;
    // Runs work off the window's thread, then answered on context's thread, queued; answered is not
    // called once context has gone. A call that hangs holds up no later one.
    virtual void run(std::function<void()> work, QObject *context, std::function<void()> answered) = 0;
};

// One answer from a worker, which the window's thread may wait for briefly.
template <typename T>
class WorkerAnswer
{
public:
    void set(T value)
    {
        {
            std::lock_guard lock(m_mutex);
            m_value = std::move(value);
        }
        m_ready.notify_all();
    }

    // The answer, when it has come or comes within timeout.
    std::optional<T> waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait_for(lock, timeout, [this] { return m_value.has_value(); });
        return m_value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::optional<T> m_value;
};

// Hands work to worker; without one (a list used outside the window) work runs here, and answered
// comes queued all the same.
void runOnWorker(FolderWorker *worker, std::function<void()> work, QObject *context,
                 std::function<void()> answered);
