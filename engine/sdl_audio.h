#pragma once

#include <cstdint>
#include <functional>
#include <string>

// SDL's audio subsystem for one owner: started on first use, shut down with the owner. Opening
// and closing devices go through one lock, as SDL does not guard them against other threads.
// SDL_AUDIODRIVER and SDL's other variables are left to the user.
class SdlAudio
{
public:
    struct Format
    {
        int rate = 0;
        int channels = 0;
        int bufferFrames = 0;
    };
    using Callback = void (*)(void *userdata, unsigned char *stream, int bytes);

    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio &) = delete;
    SdlAudio &operator=(const SdlAudio &) = delete;

    bool start(std::string *error);
    // Whether an output device can be opened now (opened and closed again, silent). answered, when
    // given, hears the result as soon as it is known: closing can stall for seconds on a sound
    // server that has just lost another client.
    bool canOpenOutput(const std::function<void(bool)> &answered = {});
    // Signed 16-bit output in exactly this format (SDL converts if the hardware differs), started
    // at once. Returns 0 and the reason on failure.
    std::uint32_t open(const Format &format, Callback callback, void *userdata, std::string *error);
    void close(std::uint32_t device);

    // Device buffer for a rate: under a fifth of a second, a power of two, 1024 frames or more
    // (8192 at 44.1 kHz). Each buffer costs the sound server a wake-up and a few system calls;
    // larger ones would make volume changes lag.
    static int bufferFramesFor(int rate);

private:
    bool startLocked(std::string *error);

    bool m_started = false;
};
