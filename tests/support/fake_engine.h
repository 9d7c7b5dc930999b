#pragma once

#include "engine/media_engine.h"

#include <QStringList>

// A scripted engine: records every call and sends events only when the test says so
// (synchronously, as the real engine's queued signals would arrive one by one).
class FakeEngine : public MediaEngine
{
    Q_OBJECT
public:
    using MediaEngine::MediaEngine;

    QStringList opened;     // every SetFileName path, in order
    QList<int> volumes;     // every SetVolume value
    QList<bool> mutes;      // every SetMute value
    bool deviceReady = true;
    double position = 0;
    double duration = 0;    // what Duration() answers
    QList<double> seeks;    // every Seek target, in seconds
    QString errorText = QStringLiteral("engine error");
    int state = Stopped;
    int playCalls = 0, pauseCalls = 0, stopCalls = 0;

    void SetFileName(const QString &path) override { opened.append(path); }
    QString FileName() const override { return opened.isEmpty() ? QString() : opened.last(); }
    void SetVolume(int v) override { volumes.append(v); }
    int Volume() const override { return volumes.isEmpty() ? 0 : volumes.last(); }
    void SetMute(bool m) override { mutes.append(m); }
    bool Mute() const override { return !mutes.isEmpty() && mutes.last(); }
    bool IsSoundDeviceReady() override { return deviceReady; }
    QString GetErrorDescription() const override { return errorText; }
    double GetPlayPosition() const override { return position; }
    int PlayState() const override { return state; }
    double Duration() const override { return duration; }
    void Play() override { ++playCalls; }
    void Pause() override { ++pauseCalls; }
    void Stop() override { ++stopCalls; }
    void Seek(double seconds) override { seeks.append(seconds); }

    // Scripted events.
    void startPlaying()
    {
        emit NewStream();
        changeState(Playing);
        position = 0.5;
    }
    void finishTrack()
    {
        emit EndOfStream(0);
        position = 0;
        changeState(Stopped);
    }
    void userStop()
    {
        position = 0;
        changeState(Stopped);
    }
    void changeState(int s)
    {
        const int old = state;
        state = s;
        emit PlayStateChange(old, s);
    }
    void fail(const QString &text)
    {
        errorText = text;
        emit EngineError();
    }
};
