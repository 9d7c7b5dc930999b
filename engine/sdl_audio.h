#pragma once

#include "engine/audio_output.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// SDL's audio subsystem as an output: started on first use, shut down with its owner. Used when
// no sound server answers and whenever SDL_AUDIODRIVER is set (its disk and dummy drivers serve
// the tests). SDL has no volume of its own per device: the gain is applied in the callback as it
// copies. The device stays open across tracks of one format and while paused, handing out silence,
// until it has been unused for a while (closing it can take a few buffers, and reopening costs
// the sound server's start-up latency). Opening and closing devices go through one lock, as SDL
// does not guard them against other threads. SDL_AUDIODRIVER and SDL's other variables are left
// to the user.
class SdlAudio : public AudioOutput
{
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio &) = delete;
    SdlAudio &operator=(const SdlAudio &) = delete;

    const char *name() const override { return "SDL"; }
    // Opens a silent probe device and closes it again.
    bool canPlay(const std::function<void(bool)> &answered = {}) override;
    bool start(const Format &format, const std::string &title, Source *source, std::string *error) override;
    // From the next buffer on the device gets silence; what it holds is played out, so every frame
    // handed over is heard and resume() goes on with the next one. Never waits.
    void pause() override;
    bool resume(std::string *error) override;
    void flush() override;
    void finish() override;
    void stop() override;
    void release() override;
    void closeIfIdle() override;
    // Silences the device and forgets it, leaving it and SDL open until the process ends: closing
    // waits for SDL to play out two buffers. No callback comes after this returns.
    void abandon();
    std::int64_t playedFrames() override;
    void setLevel(float gain, bool mute) override;
    // A device may consume faster than real time (the disk driver): as much as the ring holds.
    std::size_t leadFrames(int) const override { return SIZE_MAX; }

    // Device buffer for a rate: under a fifth of a second, a power of two, 1024 frames or more
    // (8192 at 44.1 kHz). Each buffer costs the sound server a wake-up and a few system calls.
    static int bufferFramesFor(int rate);

private:
    static void callback(void *userdata, unsigned char *stream, int bytes);
    void fill(unsigned char *stream, int bytes);
    bool startLocked(std::string *error);
    bool openDevice(std::string *error);
    void closeDevice();
    // A new track's counts: nothing consumed, nothing heard, no end asked for. m_countLock held.
    void resetTrackCountsLocked();

    bool m_started = false;
    bool m_abandoned = false;
    std::uint32_t m_device = 0;
    Format m_format;
    Source *m_source = nullptr;

    // Shared with the callback.
    std::mutex m_countLock;
    std::int64_t m_consumed = 0; // frames handed to the device since start() or flush()
    std::int64_t m_heard = 0;    // the position last told: it never goes back
    bool m_pulling = false;      // the device takes the source's frames, else silence
    bool m_finishing = false;
    int m_emptyBuffers = 0;
    std::size_t m_lastGot = 0; // frames in the last buffer that held any, handed at m_lastAt
    std::chrono::steady_clock::time_point m_lastAt;
    std::int64_t m_idleFrames = 0; // silence handed out since the device stopped pulling
    bool m_idleTold = false;
    std::atomic<float> m_gain{1.0f};
    std::atomic<bool> m_mute{false};
};
