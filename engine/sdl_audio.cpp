#include "engine/sdl_audio.h"

#include "engine/pcm_gain.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <utility>

namespace {

// Buffers the device and the sound server behind it hold before a sample is heard: the frames
// of a buffer are heard about one buffer after it was handed over.
constexpr int kPlayOutBuffers = 1;
// A device unused this long is closed: long enough for the advance to the next track.
constexpr int kIdleSeconds = 2;

std::mutex &sdlLock()
{
    static std::mutex m;
    return m;
}

void silence(void *, Uint8 *stream, int bytes)
{
    std::memset(stream, 0, static_cast<size_t>(bytes));
}

// SDL, and the sound server's client libraries it brings, are loaded by the engine's thread when
// SDL is first needed: linked into the program they were loaded before main, some 10 ms of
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

// With no sound server SDL falls back to ALSA, and libasound writes its own lines on standard
// error for every device it fails to open; the program's one line says why. libasound is loaded
// here before SDL loads it (the same library then), and its reports go nowhere. Never unloaded,
// so the setting stays. Under sdlLock.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

void silenceAlsa()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    using ErrorHandler = void (*)(const char *, int, const char *, int, const char *, ...);
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using SetHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(quietAlsa);
}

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
        if (!failure.empty())
            printDiagnostic("sound: cannot load " VARNOLA_SDL_LIBRARY ": " + failure);
    }
    if (!failure.empty()) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return &api;
}

constexpr std::uint64_t kValueMask = (std::uint64_t(1) << 48) - 1;

// A count tagged with the low 16 bits of the epoch it belongs to.
std::uint64_t tagged(std::uint32_t epoch, std::int64_t value)
{
    return (std::uint64_t(epoch & 0xffff) << 48) | (static_cast<std::uint64_t>(std::max<std::int64_t>(0, value)) & kValueMask);
}

// The count when it belongs to epoch, else 0 (a newer epoch has counted nothing yet).
std::int64_t valueIn(std::uint64_t word, std::uint32_t epoch)
{
    return (word >> 48) == (epoch & 0xffff) ? static_cast<std::int64_t>(word & kValueMask) : 0;
}

} // namespace

std::uint64_t SdlAudio::pack(const Control &control)
{
    return (control.pulling ? 1u : 0u) | (control.finishing ? 2u : 0u)
           | (std::uint64_t(control.playEpoch & 0x3fffffff) << 2) | (std::uint64_t(control.countEpoch) << 32);
}

SdlAudio::Control SdlAudio::unpack(std::uint64_t word)
{
    Control c;
    c.pulling = (word & 1u) != 0;
    c.finishing = (word & 2u) != 0;
    c.playEpoch = static_cast<std::uint32_t>((word >> 2) & 0x3fffffff);
    c.countEpoch = static_cast<std::uint32_t>(word >> 32);
    return c;
}

void SdlAudio::setPulling(bool pulling, bool newPlay)
{
    Control c = control();
    c.pulling = pulling;
    if (newPlay)
        c.playEpoch = (c.playEpoch + 1) & 0x3fffffff;
    setControl(c);
}

void SdlAudio::resetTrackCounts()
{
    Control c = control();
    c.finishing = false;
    ++c.countEpoch;
    setControl(c);
}

SdlAudio::~SdlAudio()
{
    closeDevice();
    std::lock_guard lock(sdlLock());
    // Quitting would close the abandoned device, and wait for it.
    if (m_started && !m_abandoned)
        sdl(nullptr)->SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    silenceAlsa();
    if (api->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        const std::string why = api->SDL_GetError();
        printDiagnostic("sound: SDL cannot start its audio: " + why);
        if (error)
            *error = why;
        return false;
    }
    m_started = true;
    return true;
}

bool SdlAudio::canPlay(const std::function<void(bool)> &answered)
{
    const auto answer = [&answered](bool ok) {
        if (answered)
            answered(ok);
        return ok;
    };
    if (m_device != 0)
        return answer(true);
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

bool SdlAudio::start(const Format &format, const std::string &, Source *source, std::string *error)
{
    if (m_device != 0 && !(format == m_format))
        closeDevice();
    m_source = source;
    resetTrackCounts();
    if (m_device != 0) {
        // Still open from the track before: the next buffer is this track's.
        setPulling(true, true);
        return true;
    }
    m_format = format;
    m_rate = format.rate;
    m_channels = format.channels;
    return openDevice(error);
}

bool SdlAudio::openDevice(std::string *error)
{
    std::lock_guard lock(sdlLock());
    if (!startLocked(error))
        return false;
    SDL_AudioSpec want{};
    want.freq = m_format.rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(m_format.channels);
    want.samples = static_cast<Uint16>(bufferFramesFor(m_format.rate));
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    const SdlApi *api = sdl(nullptr);
    const SDL_AudioDeviceID dev = api->SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev == 0) {
        const std::string why = api->SDL_GetError();
        printDiagnostic("sound: SDL cannot open an audio device: " + why);
        if (error)
            *error = why;
        return false;
    }
    m_device = dev;
    setPulling(true, true);
    api->SDL_PauseAudioDevice(dev, 0);
    return true;
}

void SdlAudio::closeDevice()
{
    if (m_device == 0)
        return;
    // From here the callback hands out silence: the place is kept where the sound will stop.
    setPulling(false, false);
    {
        std::lock_guard lock(sdlLock());
        sdl(nullptr)->SDL_CloseAudioDevice(m_device);
    }
    m_device = 0;
}

void SdlAudio::pause()
{
    // SDL's drivers drop what they hold when a device closes; open, it plays out what it was
    // handed, and the silence after it counts how much of that has been heard.
    setPulling(false, true);
}

bool SdlAudio::resume(std::string *error)
{
    if (m_device == 0)
        return openDevice(error);
    setPulling(true, true);
    return true;
}

void SdlAudio::flush()
{
    resetTrackCounts();
}

void SdlAudio::finish()
{
    Control c = control();
    c.finishing = true;
    setControl(c);
}

void SdlAudio::abandon()
{
    if (m_device == 0)
        return;
    setPulling(false, false);
    std::lock_guard lock(sdlLock());
    // Under the device's lock: once paused, SDL calls back no more.
    sdl(nullptr)->SDL_PauseAudioDevice(m_device, 1);
    m_device = 0;
    m_abandoned = true;
}

void SdlAudio::stop()
{
    closeDevice();
    resetTrackCounts();
}

void SdlAudio::release()
{
    Control c = control();
    c.pulling = false;
    c.finishing = false;
    c.playEpoch = (c.playEpoch + 1) & 0x3fffffff;
    ++c.countEpoch;
    setControl(c);
}

void SdlAudio::closeIfIdle()
{
    const Control c = control();
    if (c.pulling || m_idleToldAt.load(std::memory_order_acquire) != std::uint64_t(c.playEpoch) + 1)
        return;
    closeDevice();
}

std::int64_t SdlAudio::playedFrames()
{
    const Control c = control();
    const std::int64_t consumed = valueIn(m_consumedAt.load(std::memory_order_acquire), c.countEpoch);
    // The device holds about one buffer that has been handed over but not heard; after a pause,
    // each frame of silence handed out pushes one of them out.
    std::int64_t held = bufferFramesFor(m_rate.load(std::memory_order_relaxed));
    if (!c.pulling)
        held = std::max<std::int64_t>(0, held - valueIn(m_idleAt.load(std::memory_order_acquire), c.playEpoch));
    const std::int64_t now = std::max<std::int64_t>(0, consumed - held);
    std::uint64_t told = m_heardAt.load(std::memory_order_relaxed);
    for (;;) {
        const std::int64_t heard = std::max(valueIn(told, c.countEpoch), now);
        if (m_heardAt.compare_exchange_weak(told, tagged(c.countEpoch, heard), std::memory_order_relaxed))
            return heard;
    }
}

void SdlAudio::setLevel(float gain, bool mute)
{
    m_gain.store(gain, std::memory_order_relaxed);
    m_mute.store(mute, std::memory_order_relaxed);
}

void SdlAudio::callback(void *userdata, unsigned char *stream, int bytes)
{
    static_cast<SdlAudio *>(userdata)->fill(stream, bytes);
}

void SdlAudio::fill(unsigned char *stream, int bytes)
{
    auto *out = reinterpret_cast<std::int16_t *>(stream);
    const auto channels = static_cast<std::size_t>(m_channels.load(std::memory_order_relaxed));
    const int rate = m_rate.load(std::memory_order_relaxed);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (channels * sizeof(std::int16_t));
    const Control c = control();
    if (c.countEpoch != m_seenCountEpoch) {
        m_seenCountEpoch = c.countEpoch;
        m_consumed = 0;
        m_emptyBuffers = 0;
    }
    if (c.playEpoch != m_seenPlayEpoch) {
        m_seenPlayEpoch = c.playEpoch;
        m_emptyBuffers = 0;
        m_idleFrames = 0;
        m_idleTold = false;
    }
    Source *source = m_source.load(std::memory_order_acquire);
    std::size_t got = 0;
    bool drained = false;
    std::chrono::steady_clock::time_point heardAt;
    bool idle = false;
    if (c.pulling && source) {
        got = source->pull(out, frames);
        m_consumed += static_cast<std::int64_t>(got);
        m_consumedAt.store(tagged(c.countEpoch, m_consumed), std::memory_order_release);
        // After the end, the device and the server behind it still hold the last buffer: its
        // last frame is heard a buffer after it was handed over. A device that takes buffers
        // faster than it plays (the disk driver) asks for the next one sooner: then it is now.
        const auto now = std::chrono::steady_clock::now();
        if (got > 0) {
            m_emptyBuffers = 0;
            m_lastGot = got;
            m_lastAt = now;
        } else if (c.finishing && m_emptyBuffers <= kPlayOutBuffers) {
            ++m_emptyBuffers;
            drained = true;
            heardAt = now;
            if (m_emptyBuffers <= kPlayOutBuffers)
                heardAt = m_lastAt + std::chrono::microseconds(
                    (static_cast<std::int64_t>(frames + m_lastGot) * 1000000) / rate);
        }
    } else if (!c.pulling) {
        m_idleFrames += static_cast<std::int64_t>(frames);
        m_idleAt.store(tagged(c.playEpoch, m_idleFrames), std::memory_order_release);
        if (!m_idleTold && m_idleFrames >= static_cast<std::int64_t>(kIdleSeconds * rate)) {
            m_idleTold = true;
            m_idleToldAt.store(std::uint64_t(c.playEpoch) + 1, std::memory_order_release);
            idle = source != nullptr;
        }
    }
    const std::size_t samples = got * channels;
    // What is missing is silence: the callback never waits for the decoder.
    std::memset(out + samples, 0, static_cast<std::size_t>(bytes) - samples * sizeof(std::int16_t));
    // The level is read as the samples are copied: a change is in the very next buffer.
    if (m_mute.load(std::memory_order_relaxed))
        std::memset(out, 0, samples * sizeof(std::int16_t));
    else
        pcm::applyGain(out, samples, m_gain.load(std::memory_order_relaxed));
    if (drained)
        source->drained(heardAt);
    if (idle)
        source->outputIdle();
}

int SdlAudio::bufferFramesFor(int rate)
{
    int frames = 1024;
    while (frames * 2 <= rate / 5)
        frames *= 2;
    return frames;
}
