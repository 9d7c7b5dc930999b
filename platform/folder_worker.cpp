/*
 * Passes both callbacks to the worker, or blocks the calling thread with work and then queues
 * answered for context.
 */
#include "platform/folder_worker.h"

#include <QMetaObject>

void runOnWorker(FolderWorker *worker, std::function<void()> work, QObject *context,
                 std::function<void()> answered)
{
    if (worker) {
        worker->run(std::move(work), context, std::move(answered));
        return;
    }
    work();
    QMetaObject::invokeMethod(context, std::move(answered), Qt::QueuedConnection);
}
