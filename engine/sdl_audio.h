#pragma once

#include "engine/audio_output.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// SDL's audio subsystem as an output: started on first use, shut down with its owner. Used when
// no sound server answers and whenever SDL_AUDIODRIVER is set (its disk and dummy drivers serve
// the tests). SDL has no volume of its own per device: the gain is applied in the callback as it
// copies. The device stays open across tracks of one format and while paused, handing out silence,
// until it has been unused for a while (closing it can take a few buffers, and reopening costs
// the sound server's start-up latency). Opening and closing devices go through one lock, as SDL
// does not guard them against other threads. The callback takes no lock: what the engine's thread
// tells it, and what it counts, are atomic. SDL_AUDIODRIVER and SDL's other variables are left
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
    // A device may consume faster than real time (the disk driver): as much as the ring holds,
    // about three seconds at 44.1 kHz, so that short tracks fit whole and never find it short.
    std::size_t leadFrames(int) const override { return SIZE_MAX; }
    std::size_t ringFrames(int) const override { return std::size_t(1) << 17; }

    // Device buffer for a rate: under a fifth of a second, a power of two, 1024 frames or more
    // (8192 at 44.1 kHz). Each buffer costs the sound server a wake-up and a few system calls.
    static int bufferFramesFor(int rate);

private:
    // What the engine's thread tells the callback, in one word read once a buffer. A new play
    // epoch starts the idle and end counts anew; a new count epoch the frames consumed and heard.
    struct Control
    {
        bool pulling = false; // the device takes the source's frames, else silence
        bool finishing = false;
        std::uint32_t playEpoch = 0;
        std::uint32_t countEpoch = 0;
    };
    static std::uint64_t pack(const Control &control);
    static Control unpack(std::uint64_t word);
    Control control() const { return unpack(m_control.load(std::memory_order_acquire)); }
    // Engine's thread only (the one writer).
    void setControl(const Control &control) { m_control.store(pack(control), std::memory_order_release); }
    void setPulling(bool pulling, bool newPlay);
    // A new track's counts: nothing consumed, nothing heard, no end asked for.
    void resetTrackCounts();

    static void callback(void *userdata, unsigned char *stream, int bytes);
    void fill(unsigned char *stream, int bytes);
    bool startLocked(std::string *error);
    bool openDevice(std::string *error);
    void closeDevice();

    // The engine's thread's.
    bool m_started = false;
    bool m_abandoned = false;
    std::uint32_t m_device = 0;
    Format m_format;

    // Read by the callback and by playedFrames() on any thread: no lock, so that the callback
    // never waits for another thread.
    std::atomic<std::uint64_t> m_control{0};
    std::atomic<Source *> m_source{nullptr};
    std::atomic<int> m_rate{0};
    std::atomic<int> m_channels{0};
    std::atomic<float> m_gain{1.0f};
    std::atomic<bool> m_mute{false};
    // Written by the callback, each value tagged with the epoch it counts in (the top 16 bits).
    std::atomic<std::uint64_t> m_consumedAt{0}; // frames handed to the device since start() or flush()
    std::atomic<std::uint64_t> m_idleAt{0};     // silence handed out since the device stopped pulling
    std::atomic<std::uint64_t> m_idleToldAt{0}; // the play epoch + 1 in which the owner was told
    // Written by playedFrames(): the position last told; it never goes back.
    std::atomic<std::uint64_t> m_heardAt{0};

    // The callback's own (one device thread at a time; the next opens after the last closed).
    std::uint32_t m_seenPlayEpoch = 0;
    std::uint32_t m_seenCountEpoch = 0;
    std::int64_t m_consumed = 0;
    int m_emptyBuffers = 0;
    std::size_t m_lastGot = 0; // frames in the last buffer that held any, handed at m_lastAt
    std::chrono::steady_clock::time_point m_lastAt;
    std::int64_t m_idleFrames = 0;
    bool m_idleTold = false;
};
