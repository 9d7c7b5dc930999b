#include "engine/sdl_audio.h"

#include <SDL.h>

#include <mutex>

namespace {

std::mutex &sdlLock()
{
    static std::mutex m;
    return m;
}

void silence(void *, Uint8 *stream, int bytes)
{
    SDL_memset(stream, 0, static_cast<size_t>(bytes));
}

} // namespace

SdlAudio::~SdlAudio()
{
    std::lock_guard lock(sdlLock());
    if (m_started)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::start(std::string *error)
{
    std::lock_guard lock(sdlLock());
    return startLocked(error);
}

bool SdlAudio::startLocked(std::string *error)
{
    if (m_started)
        return true;
    // Default priority: the environment still wins.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Varnola");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    m_started = true;
    return true;
}

bool SdlAudio::canOpenOutput(const std::function<void(bool)> &answered)
{
    const auto answer = [&answered](bool ok) {
        if (answered)
            answered(ok);
        return ok;
    };
    std::lock_guard lock(sdlLock());
    if (!startLocked(nullptr))
        return answer(false);
    // A short buffer keeps the probe quick: closing waits for one buffer at most.
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = silence;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (dev == 0)
        return answer(false);
    answer(true);
    SDL_CloseAudioDevice(dev);
    return true;
}

std::uint32_t SdlAudio::open(const Format &format, Callback callback, void *userdata, std::string *error)
{
    std::lock_guard lock(sdlLock());
    if (!startLocked(error))
        return 0;
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = static_cast<Uint16>(format.bufferFrames);
    want.callback = callback;
    want.userdata = userdata;
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev == 0) {
        if (error)
            *error = SDL_GetError();
        return 0;
    }
    SDL_PauseAudioDevice(dev, 0);
    return dev;
}

void SdlAudio::close(std::uint32_t device)
{
    if (device == 0)
        return;
    std::lock_guard lock(sdlLock());
    SDL_CloseAudioDevice(device);
}

int SdlAudio::bufferFramesFor(int rate)
{
    int frames = 1024;
    while (frames * 2 <= rate / 5)
        frames *= 2;
    return frames;
}
