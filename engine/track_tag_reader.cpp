/*
 * Reads track tags on one worker thread, started by the first request, and delivers them through
 * the event loop of this object's thread. One slot holds the waiting path, so requests made during
 * a read collapse into the last.
 */
#include "engine/track_tag_reader.h"

#include "core/paths/paths.h"

#include <QMetaObject>

TrackTagReader::TrackTagReader(QObject *parent, std::function<void(const QString &)> beforeRead)
    : QObject(parent)
    , m_beforeRead(std::move(beforeRead))
{
}

TrackTagReader::~TrackTagReader()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, or the worker could test it, miss the notify and sleep forever while
        // join() waits.
        m_quit = true;
        m_waiting.reset();
    }
    m_wake.notify_one();
    // A read under way ends on its own; it is bounded.
    if (m_thread.joinable())
        m_thread.join();
}

void TrackTagReader::read(const QString &path)
{
    {
        std::lock_guard lock(m_mutex);
        // With A being read, B then C leaves only C waiting; A's tags are still emitted.
        m_waiting = path;
        if (!m_thread.joinable())
            m_thread = std::thread(&TrackTagReader::run, this);
    }
    m_wake.notify_one();
}

void TrackTagReader::run()
{
    for (;;) {
        QString path;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_waiting.has_value(); });
            if (m_quit)
                return;
            path = std::move(*m_waiting);
            m_waiting.reset();
        }
        // The lock is released by now, so read() never waits for a file.
        if (m_beforeRead)
            m_beforeRead(path);
        const TrackTags tags = readTrackTags(paths::encode(path).toStdString());
        // Queued to this object: dropped unheard if the reader is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path, tags] { emit tagsRead(path, tags); }, Qt::QueuedConnection);
    }
}
