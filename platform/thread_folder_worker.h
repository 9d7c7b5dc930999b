#pragma once

#include "platform/folder_worker.h"

#include <memory>

// Threads that are started as calls need them and end after a while without work. A thread held by
// a folder that does not answer is left to it: the next call gets another thread, and nothing
// waits for a held one, not even the end of the program.
class ThreadFolderWorker : public FolderWorker
{
public:
    ThreadFolderWorker();
    ~ThreadFolderWorker() override;
    ThreadFolderWorker(const ThreadFolderWorker &) = delete;
    ThreadFolderWorker &operator=(const ThreadFolderWorker &) = delete;

    void run(std::function<void()> work, QObject *context, std::function<void()> answered) override;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_receiver; // on the window's thread: answers are posted to it
};
