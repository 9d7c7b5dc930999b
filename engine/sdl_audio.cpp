#include "engine/sdl_audio.h"

#include <SDL.h>

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace {

std::mutex &sdlLock()
{
    static std::mutex m;
    return m;
}

void silence(void *, Uint8 *stream, int bytes)
{
    std::memset(stream, 0, static_cast<size_t>(bytes));
}

// SDL, and the sound server's client libraries it brings, are loaded by the audio thread when
// sound is first needed: linked into the program they were loaded before main, some 10 ms of
// start-up before the window could show.
struct SdlApi
{
    decltype(&::SDL_SetHint) SDL_SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_GetError) SDL_GetError = nullptr;
    decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice = nullptr;
};

template<typename F>
void resolve(void *library, const char *name, F *function, std::string *failure)
{
    *function = reinterpret_cast<F>(dlsym(library, name));
    if (!*function && failure->empty())
        *failure = std::string(name) + " is missing from " + VARNOLA_SDL_LIBRARY;
}

// Under sdlLock. Null, with the reason, when SDL cannot be loaded.
const SdlApi *sdl(std::string *error)
{
    static SdlApi api;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (void *library = dlopen(VARNOLA_SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
            resolve(library, "SDL_SetHint", &api.SDL_SetHint, &failure);
            resolve(library, "SDL_InitSubSystem", &api.SDL_InitSubSystem, &failure);
            resolve(library, "SDL_QuitSubSystem", &api.SDL_QuitSubSystem, &failure);
            resolve(library, "SDL_GetError", &api.SDL_GetError, &failure);
            resolve(library, "SDL_OpenAudioDevice", &api.SDL_OpenAudioDevice, &failure);
            resolve(library, "SDL_PauseAudioDevice", &api.SDL_PauseAudioDevice, &failure);
            resolve(library, "SDL_CloseAudioDevice", &api.SDL_CloseAudioDevice, &failure);
        } else {
            const char *why = dlerror();
            failure = why ? why : "cannot load " VARNOLA_SDL_LIBRARY;
        }
    }
    if (!failure.empty()) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return &api;
}

} // namespace

SdlAudio::~SdlAudio()
{
    std::lock_guard lock(sdlLock());
    if (m_started)
        sdl(nullptr)->SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    const SdlApi *api = sdl(error);
    if (!api)
        return false;
    // Default priority: the environment still wins.
    api->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Varnola");
    api->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (api->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = api->SDL_GetError();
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
    const SdlApi *api = sdl(nullptr);
    const SDL_AudioDeviceID dev = api->SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (dev == 0)
        return answer(false);
    answer(true);
    api->SDL_CloseAudioDevice(dev);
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
    const SdlApi *api = sdl(nullptr);
    const SDL_AudioDeviceID dev = api->SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev == 0) {
        if (error)
            *error = api->SDL_GetError();
        return 0;
    }
    api->SDL_PauseAudioDevice(dev, 0);
    return dev;
}

void SdlAudio::close(std::uint32_t device)
{
    if (device == 0)
        return;
    std::lock_guard lock(sdlLock());
    sdl(nullptr)->SDL_CloseAudioDevice(device);
}

int SdlAudio::bufferFramesFor(int rate)
{
    int frames = 1024;
    while (frames * 2 <= rate / 5)
        frames *= 2;
    return frames;
}
