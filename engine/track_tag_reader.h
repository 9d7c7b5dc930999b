#pragma once

#include "engine/track_tags.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Reads tracks' tags on a thread of its own and reports them on the thread the reader lives on.
// Only the newest waiting request is read: a path asked for earlier that has not been started yet
// is dropped, so a run of track changes costs one read, not one per track. The thread starts with
// the first request and sleeps while there is nothing to read.
class TrackTagReader : public QObject
{
    Q_OBJECT
public:
    // beforeRead: called on the reader's thread before each read (lets a test hold a read up).
    explicit TrackTagReader(QObject *parent = nullptr, std::function<void(const QString &)> beforeRead = {});
    ~TrackTagReader() override;

    void read(const QString &path);

signals:
    // The path as it was asked for; compare it with the track now playing.
    void tagsRead(const QString &path, const TrackTags &tags);

private:
    void run();

    std::function<void(const QString &)> m_beforeRead;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<QString> m_waiting;
    bool m_quit = false;
    std::thread m_thread;
};
