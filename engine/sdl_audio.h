#pragma once

#include "engine/audio_output.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// SDL's audio subsystem as an output: started on first use, shut down with its owner. Used when
// no sound server answers and whenever SDL_AUDIODRIVER is set (its disk and dummy drivers serve
// the tests). SDL has no volume of its own per device: the gain is applied in the callback.
// Opening and closing devices go through one lock, as SDL does not guard them against other
// threads. SDL_AUDIODRIVER and SDL's other variables are left to the user.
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
    // Lets the device play out what it holds, then closes it: every frame handed over is heard
    // and resume() goes on with the next one.
    void pause() override;
    bool resume(std::string *error) override;
    void flush() override;
    void finish() override;
    void stop() override;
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

    bool m_started = false;
    std::uint32_t m_device = 0;
    Format m_format;
    Source *m_source = nullptr;

    // The callback's side: frames handed to the device since start() or flush().
    std::mutex m_countLock;
    std::int64_t m_consumed = 0;
    bool m_pulling = false; // the device is open and not being closed for a pause
    std::atomic<bool> m_finishing{false};
    int m_emptyBuffers = 0; // the callback's own
    std::atomic<float> m_gain{1.0f};
    std::atomic<bool> m_mute{false};
};
