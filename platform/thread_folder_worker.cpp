/*
 * Runs queued work on detached threads and posts each answer back to the thread that created the
 * worker. run() queues a task and either starts a thread or wakes an idle one; serve() is the loop
 * of such a thread. They meet in Shared, whose mutex guards its fields and which is held by
 * shared_ptr, so a thread still stuck in its work can outlive the worker.
 */
#include "platform/thread_folder_worker.h"

#include <QMetaObject>
#include <QPointer>

#include <deque>
#include <thread>

#include <pthread.h>

namespace {
// An idle thread ends after this long; the next call starts another.
constexpr auto kIdleLifetime = std::chrono::seconds(10);

struct Delivery
{
    QPointer<QObject> context;
    std::function<void()> answered;
};

struct Task
{
    std::function<void()> work;
    std::shared_ptr<Delivery> delivery;
};
} // namespace

struct ThreadFolderWorker::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    int idle = 0;
    bool quit = false;
    QObject *receiver = nullptr; // null once the worker has gone
};

namespace {
void serve(const std::shared_ptr<ThreadFolderWorker::Shared> &s)
{
    std::unique_lock lock(s->mutex);
    for (;;) {
        ++s->idle;
        const bool woken = s->wake.wait_for(lock, kIdleLifetime, [&] { return s->quit || !s->tasks.empty(); });
        --s->idle;
        // woken is false only if the time ran out with no task queued, checked under the lock, so
        // a thread that ends leaves no task behind.
        if (s->quit || !woken)
            return;
        Task task = std::move(s->tasks.front());
        s->tasks.pop_front();
        // Unlocked during the work, so a slow folder blocks neither run() nor the other threads.
        lock.unlock();
        task.work();
        task.work = nullptr;
        lock.lock();
        // Posted under the lock: the receiver cannot go meanwhile.
        if (s->receiver) {
            QMetaObject::invokeMethod(
                s->receiver,
                [delivery = std::move(task.delivery)] {
                    // Runs on the receiver's thread; if the context was destroyed meanwhile, the
                    // answer is dropped.
                    if (delivery->context)
                        delivery->answered();
                },
                Qt::QueuedConnection);
        }
    }
}
} // namespace

ThreadFolderWorker::ThreadFolderWorker()
    : m_shared(std::make_shared<Shared>())
    , m_receiver(std::make_unique<QObject>())
{
    m_shared->receiver = m_receiver.get();
}

ThreadFolderWorker::~ThreadFolderWorker()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->quit = true;
        m_shared->receiver = nullptr;
        // Tasks not yet started are dropped unanswered; a running one finds receiver null when it
        // finishes.
        m_shared->tasks.clear();
    }
    m_shared->wake.notify_all();
}

void ThreadFolderWorker::run(std::function<void()> work, QObject *context, std::function<void()> answered)
{
    auto delivery = std::make_shared<Delivery>(Delivery{QPointer<QObject>(context), std::move(answered)});
    bool startThread = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->tasks.push_back({std::move(work), std::move(delivery)});
        // Every idle thread may already be promised to an earlier task.
        startThread = static_cast<int>(m_shared->tasks.size()) > m_shared->idle;
    }
    // With one idle thread, a first task gives 1 > 1 and wakes it; a second, queued before that
    // thread has taken the first, gives 2 > 1 and starts another.
    if (startThread) {
        std::thread thread([shared = m_shared] { serve(shared); });
        pthread_setname_np(thread.native_handle(), "folders");
        thread.detach();
    } else {
        m_shared->wake.notify_one();
    }
}
