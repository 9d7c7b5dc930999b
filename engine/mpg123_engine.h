#pragma once

#include "engine/media_engine.h"
#include "engine/playback_worker.h"

#include <deque>
#include <future>
#include <memory>
#include <mutex>

// The engine the program plays with: libmpg123 decodes on a worker thread, a sound server's stream
// (or SDL2) plays. Its state
// lives on the UI thread. Changes made by a call here are announced as queued signals; results
// from the worker arrive queued and are dropped when they answer an older request.
class Mpg123Engine : public MediaEngine
{
    Q_OBJECT
public:
    explicit Mpg123Engine(QObject *parent = nullptr, PlaybackWorker::Hooks hooks = {});
    ~Mpg123Engine() override;
    void PrepareForExit() override;

    void SetFileName(const QString &path) override;
    QString FileName() const override { return m_fileName; }
    void SetVolume(int hundredthsOfDb) override;
    int Volume() const override { return m_volume; }
    void SetMute(bool mute) override;
    bool Mute() const override { return m_mute; }
    bool IsSoundDeviceReady() override;
    // Starts the sound-output check on the engine's thread; the next IsSoundDeviceReady() takes
    // its answer, so start-up builds the window while the sound system comes up.
    void startDeviceCheck();
    QString GetErrorDescription() const override { return m_error; }
    double GetPlayPosition() const override;

    int PlayState() const override { return m_state; }
    double Duration() const override { return m_duration; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(double seconds) override;

private:
    // Delivers the oldest result the worker handed over: one per queued call, in the order posted.
    Q_INVOKABLE void deliverNext();
    // Plays the current file from seconds into it.
    void openCurrent(double seconds = 0);
    void deliver(const PlaybackWorker::Event &event);
    void changePlayState(int state, bool queued);
    void changeOpenState(int state, bool queued);
    // Announces a change only: queued when a call here made it, at once when it is itself the
    // delivery of a worker result.
    void changeState(int &current, int state, bool queued, void (MediaEngine::*signal)(int, int));
    // The message for the window; the same goes to standard error.
    QString describeFailure(const std::string &reason) const;

    QString m_fileName;
    QString m_error;
    int m_volume = 0;
    bool m_mute = false;
    int m_state = Stopped;
    int m_openState = Closed;
    double m_duration = 0;
    // Where the sound stopped when the sound server went away for good: the next Play goes on there.
    double m_resumeAt = 0;
    quint64 m_serial = 0;
    // Results from the worker's thread wait here for deliverNext(), called by name: the queued
    // call carries no data across the threads, and the hand-over is a lock of ours.
    std::mutex m_resultsLock;
    std::deque<PlaybackWorker::Event> m_results;
    std::unique_ptr<PlaybackWorker> m_worker;
    std::future<bool> m_deviceAnswer;
};
