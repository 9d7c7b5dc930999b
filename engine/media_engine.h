#pragma once

#include <QObject>
#include <QString>

// The player's view of its media engine. Operations run on the UI thread; events arrive on it
// as queued signals, in the order they happened.
class MediaEngine : public QObject
{
    Q_OBJECT
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };
    enum OpenState { Closed = 0, Opening = 1, Open = 2 };

    using QObject::QObject;
    ~MediaEngine() override = default;

    // Drops the current track (no end-of-track event for it), opens path and plays it.
    virtual void SetFileName(const QString &path) = 0;
    virtual QString FileName() const = 0;
    // Hundredths of a decibel, -2500 (quietest) to 0 (full level).
    virtual void SetVolume(int hundredthsOfDb) = 0;
    virtual int Volume() const = 0;
    virtual void SetMute(bool mute) = 0;
    virtual bool Mute() const = 0;
    virtual bool IsSoundDeviceReady() = 0;
    virtual QString GetErrorDescription() const = 0;
    // Seconds played of the open track; 0 when stopped or nothing is open.
    virtual double GetPlayPosition() const = 0;

    // The engine's own transport, driven by its control panel.
    virtual int PlayState() const = 0;
    virtual double Duration() const = 0; // seconds, 0 when unknown
    virtual void Play() = 0;  // from stopped: the current file from its start; from paused: resume
    virtual void Pause() = 0;
    virtual void Stop() = 0;  // rewinds; no end-of-track event
    virtual void Seek(double seconds) = 0;
    // The process ends next: on destruction the sound stops at once, without waiting for a
    // device to play out what it holds.
    virtual void PrepareForExit() {}

    // A key pressed in the engine's control area.
    void reportKeyDown(int keyCode, int shift) { emit EngineKeyDown(keyCode, shift); }

signals:
    void EndOfStream(int result);
    void NewStream();
    void PlayStateChange(int oldState, int newState);
    void OpenStateChange(int oldState, int newState);
    void EngineError();
    void EngineKeyDown(int keyCode, int shift);
};
