/*
 * Remembers the file name, volume and mute it is given and otherwise reports a stopped,
 * zero-length track; only SetFileName() leads to a signal.
 */
#pragma once

#include "engine/media_engine.h"

// Stand-in used when no sound output can be had: every open fails with a clear description.
class SilentEngine : public MediaEngine
{
    Q_OBJECT
public:
    using MediaEngine::MediaEngine;

    void SetFileName(const QString &path) override;
    QString FileName() const override { return m_fileName; }
    // Kept as given, without clamping, so that Volume() returns exactly what was set.
    void SetVolume(int v) override { m_volume = v; }
    int Volume() const override { return m_volume; }
    void SetMute(bool m) override { m_mute = m; }
    bool Mute() const override { return m_mute; }
    bool IsSoundDeviceReady() override { return false; }
    QString GetErrorDescription() const override { return m_error; }
    double GetPlayPosition() const override { return 0; }
    int PlayState() const override { return Stopped; }
    double Duration() const override { return 0; }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Seek(double) override {}

private:
    QString m_fileName;
    // Empty until the first SetFileName(); Stop() does not clear it, the next open replaces it.
    QString m_error;
    int m_volume = 0;
    bool m_mute = false;
};
