#include "engine/playback_worker.h"

#include "core/paths/paths.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pthread.h>

namespace {

// Decoding in large steps keeps the thread asleep most of the time: while playing in real time
// it wakes when half the ring is free and fills it again.
constexpr std::size_t kChunkFrames = 8192;
// A sound server that went away is looked for again after 0.1 s, then at doubling intervals of at
// most 1 s (so that a server back is found within that), for 10 s in all. A server that accepts
// and does not answer is given up on after 1.5 s each time.
constexpr auto kFirstRetry = std::chrono::milliseconds(100);
constexpr auto kLongestRetry = std::chrono::milliseconds(1000);
constexpr auto kRetryFor = std::chrono::seconds(10);
constexpr int kRetryConnectMs = 1500;

// Shown to the user in the engine's error text, on whichever path the output failed.
std::string noOutputText(const std::string &reason)
{
    return QCoreApplication::translate("PlaybackWorker", "no sound output is available").toStdString() + " ("
        + reason + ")";
}

// The track's title for the sound server: the file name without its extension.
std::string titleOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    // The server takes UTF-8 text only: the bytes of a name that is none show as U+FFFD.
    return paths::encode(paths::display(paths::decode(QByteArrayView(name.data(), qsizetype(name.size())))))
        .toStdString();
}

} // namespace

PlaybackWorker::PlaybackWorker(Post post, Hooks hooks)
    : m_post(std::move(post))
    , m_hooks(std::move(hooks))
{
    m_thread = std::thread([this] { run(); });
    // Named, so that its CPU shows apart from the UI thread's in /proc.
    pthread_setname_np(m_thread.native_handle(), "engine");
}

PlaybackWorker::~PlaybackWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify();
    m_thread.join();
    delete m_failure.exchange(nullptr);
}

void PlaybackWorker::enqueue(Command command, bool newRequest)
{
    {
        std::lock_guard lock(m_mutex);
        if (newRequest)
            m_latestRequest = command.serial;
        m_commands.push_back(std::move(command));
    }
    m_wake.notify();
}

void PlaybackWorker::open(std::uint64_t serial, const std::string &path, double seconds)
{
    enqueue({Command::Open, serial, path, seconds, {}}, true);
}

void PlaybackWorker::pause(std::uint64_t serial)
{
    enqueue({Command::Pause, serial, {}, 0, {}}, true);
}

void PlaybackWorker::resume(std::uint64_t serial)
{
    enqueue({Command::Resume, serial, {}, 0, {}}, true);
}

void PlaybackWorker::stop(std::uint64_t serial)
{
    enqueue({Command::Stop, serial, {}, 0, {}}, true);
}

void PlaybackWorker::seek(std::uint64_t serial, double seconds)
{
    enqueue({Command::Seek, serial, {}, seconds, {}}, false);
}

void PlaybackWorker::checkOutput(std::function<void(bool)> answered)
{
    enqueue({Command::Check, 0, {}, 0, std::move(answered)}, false);
}

void PlaybackWorker::setLevel(float gain, bool mute)
{
    m_gain = gain;
    m_mute = mute;
    // SDL's gain is read by its callback as it copies; the sound server's volume is set under
    // libpulse's lock, which its thread holds while it pulls: that is the engine thread's to take.
    m_sdl.setLevel(gain, mute);
    m_levelChanged = true;
    m_wake.notify();
}

void PlaybackWorker::prepareForExit()
{
    std::lock_guard lock(m_mutex);
    m_exiting = true;
}

double PlaybackWorker::position() const
{
    std::int64_t base = 0;
    long rate = 0;
    AudioOutput *output = nullptr;
    {
        std::lock_guard lock(m_mutex);
        base = m_baseFrame;
        rate = m_rate;
        output = m_output;
    }
    // Outside the lock: the output answers without a lock of its own.
    const std::int64_t played = output ? output->playedFrames() : 0;
    return rate > 0 ? static_cast<double>(base + played) / static_cast<double>(rate) : 0.0;
}

bool PlaybackWorker::isStale(std::uint64_t serial)
{
    std::lock_guard lock(m_mutex);
    return m_latestRequest != serial;
}

bool PlaybackWorker::ringWantsProducer() const
{
    if (m_phase != Phase::Playing || m_heardAt.load() != 0)
        return false;
    if (!m_eof.load())
        return m_ring.space() >= m_ring.capacity() / 2;
    return m_ring.available() == 0 && !m_finishing.load();
}

void PlaybackWorker::run()
{
    for (;;) {
        // Whatever is notified from here on ends the wait below at once.
        const std::uint32_t ticket = m_wake.ticket();
        std::optional<Command> command;
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                break;
            if (!m_commands.empty()) {
                command = std::move(m_commands.front());
                m_commands.pop_front();
            }
        }
        if (command) {
            handle(*command);
            continue;
        }
        if (m_levelChanged.exchange(false)) {
            m_pulse.setLevel(m_gain.load(), m_mute.load());
            continue;
        }
        if (const std::unique_ptr<std::string> failure{m_failure.exchange(nullptr)}) {
            outputFailed(*failure);
            continue;
        }
        if (m_outputIdle.exchange(false)) {
            m_sdl.closeIfIdle();
            continue;
        }
        if (m_reconnecting) {
            if (std::chrono::steady_clock::now() < m_retryAt) {
                m_wake.waitUntil(ticket, m_retryAt);
                continue;
            }
            retryOutput();
            continue;
        }
        if (m_phase == Phase::Playing) {
            const std::int64_t heardAt = m_heardAt.load();
            const std::chrono::steady_clock::time_point at{std::chrono::steady_clock::duration(heardAt)};
            if (heardAt != 0 && std::chrono::steady_clock::now() < at) {
                m_wake.waitUntil(ticket, at);
                continue;
            }
            if (heardAt != 0) {
                finishTrack();
                continue;
            }
            if (m_eof && m_ring.available() == 0 && !m_finishing) {
                m_finishing = true;
                if (m_output)
                    m_output->finish();
                continue;
            }
            if (!m_eof && !m_filling && m_ring.space() >= m_ring.capacity() / 2)
                m_filling = true;
            if (!m_eof && m_filling) {
                decodeChunk();
                continue;
            }
        }
        // The output's pull looks at this flag after it read; looked at the ring again after
        // raising it, a pull in between is not missed.
        m_producerWaiting.store(true);
        if (!ringWantsProducer())
            m_wake.wait(ticket);
        m_producerWaiting.store(false);
    }
    AudioOutput *output = nullptr;
    bool exiting = false;
    {
        std::lock_guard lock(m_mutex);
        output = m_output;
        exiting = m_exiting;
    }
    // Nothing may pull from the ring, or call back, once this object goes.
    if (exiting)
        m_sdl.abandon();
    if (output)
        output->stop();
    m_sdl.stop();
    m_decoder.reset();
}

void PlaybackWorker::handle(Command &command)
{
    switch (command.kind) {
    case Command::Open:
        m_serial = command.serial;
        openTrack(command);
        break;
    case Command::Pause:
        m_serial = command.serial;
        if (m_phase == Phase::Playing) {
            if (m_output)
                m_output->pause();
            m_phase = Phase::Paused;
        } else if (m_phase == Phase::Ended) {
            m_post({Event::Ended, m_serial, {}, 0}); // ended before the pause arrived
        }
        break;
    case Command::Resume:
        m_serial = command.serial;
        if (m_phase == Phase::Paused && m_reconnecting) {
            m_phase = Phase::Playing; // sounds once the server is back
            m_post({Event::Started, m_serial, {}, 0});
        } else if (m_phase == Phase::Paused) {
            resumeOutput(command.serial);
        } else if (m_phase == Phase::Ended) {
            m_post({Event::Ended, m_serial, {}, 0});
        }
        break;
    case Command::Stop:
        m_serial = command.serial;
        dropTrack(Phase::Idle);
        break;
    case Command::Seek:
        if (command.serial == m_serial)
            seekTo(command.seconds);
        break;
    case Command::Check: {
        if (m_hooks.beforeCheck)
            m_hooks.beforeCheck();
        const bool busy = m_output != nullptr;
        const char *driver = std::getenv("SDL_AUDIODRIVER");
        // Within the 2 s that the window waits for the answer.
        if (busy || ((!driver || !*driver) && m_pulse.connect(nullptr, kRetryConnectMs))) {
            if (command.answered)
                command.answered(true);
        } else {
            m_sdl.canPlay(command.answered);
        }
        break;
    }
    }
}

void PlaybackWorker::resetStream(std::int64_t startFrame)
{
    // Waits for a copy under way: what it took is dropped with the rest.
    m_ring.clear();
    m_eof = false;
    m_finishing = false;
    m_heardAt = 0;
    m_filling = true;
    std::lock_guard lock(m_mutex);
    m_baseFrame = startFrame;
}

void PlaybackWorker::dropTrack(Phase phase, bool release)
{
    AudioOutput *output = nullptr;
    {
        std::lock_guard lock(m_mutex);
        output = m_output;
        m_output = nullptr;
    }
    if (output && release)
        output->release();
    else if (output)
        output->stop();
    m_decoder.reset();
    resetStream(0);
    m_phase = phase;
    m_reconnecting = false;
}

void PlaybackWorker::openTrack(const Command &command)
{
    // The track that played is silent from here on.
    dropTrack(Phase::Idle);
    m_path = command.path;
    if (m_hooks.beforeOpen)
        m_hooks.beforeOpen(command.path);

    auto decoder = std::make_unique<Mp3Decoder>();
    const bool ok = decoder->openFile(command.path);
    if (isStale(command.serial))
        return; // another track was chosen meanwhile
    if (!ok) {
        m_post({Event::OpenFailed, command.serial, decoder->failureText(), 0});
        return;
    }
    const std::int64_t length = decoder->lengthFrames();
    const double duration = length > 0 ? static_cast<double>(length) / static_cast<double>(decoder->rate()) : 0.0;
    {
        std::lock_guard lock(m_mutex);
        m_rate = decoder->rate();
    }
    // Sized for the output when it starts.
    m_ring.reset(m_ring.capacity(), decoder->channels());
    m_decoder = std::move(decoder);
    m_phase = Phase::Paused;
    if (command.seconds > 0)
        seekTo(command.seconds);
    m_post({Event::Opened, command.serial, {}, duration});
    startOutput(command.serial);
}

AudioOutput *PlaybackWorker::chooseOutput()
{
    // A user's (or a test's) choice of an SDL driver stands; else the sound server when one runs.
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    if ((!driver || !*driver) && m_pulse.connect(nullptr))
        return &m_pulse;
    return &m_sdl;
}

bool PlaybackWorker::fillLead(AudioOutput *output, std::uint64_t serial)
{
    // Some sound in hand before the output asks for it.
    const std::size_t lead = std::min(output->leadFrames(static_cast<int>(m_rate)), m_ring.capacity());
    while (!m_eof && m_ring.available() < lead)
        decodeChunk();
    return !isStale(serial);
}

void PlaybackWorker::startOutput(std::uint64_t serial)
{
    AudioOutput *output = chooseOutput();
    const std::size_t ringFrames = output->ringFrames(static_cast<int>(m_rate));
    if (m_ring.capacity() != ringFrames && m_ring.available() == 0)
        m_ring.reset(ringFrames, m_ring.channels());
    if (!fillLead(output, serial))
        return;
    AudioOutput::Format format;
    format.rate = static_cast<int>(m_rate);
    format.channels = m_ring.channels();
    output->setLevel(m_gain.load(), m_mute.load());
    {
        std::lock_guard lock(m_mutex);
        m_output = output;
    }
    std::string error;
    if (!output->start(format, titleOf(m_path), this, &error)) {
        const double at = static_cast<double>(m_baseFrame) / static_cast<double>(m_rate);
        dropTrack(Phase::Idle);
        m_post({Event::Failed, serial, noOutputText(error), 0, at});
        return;
    }
    m_phase = Phase::Playing;
    m_post({Event::Started, serial, {}, 0});
    if (m_hooks.deviceStarted)
        m_hooks.deviceStarted(m_path);
}

void PlaybackWorker::resumeOutput(std::uint64_t serial)
{
    AudioOutput *output = m_output;
    if (!output) {
        startOutput(serial); // the start was overtaken by a pause
        return;
    }
    // A seek while paused left the ring empty.
    if (!fillLead(output, serial))
        return;
    std::string error;
    if (!output->resume(&error)) {
        dropTrack(Phase::Idle);
        m_post({Event::Failed, serial, noOutputText(error), 0});
        return;
    }
    output->dataReady();
    m_phase = Phase::Playing;
    m_post({Event::Started, serial, {}, 0});
}

void PlaybackWorker::seekTo(double seconds)
{
    if ((m_phase != Phase::Playing && m_phase != Phase::Paused) || !m_decoder)
        return;
    std::int64_t target = std::llround(std::max(0.0, seconds) * static_cast<double>(m_decoder->rate()));
    const std::int64_t length = m_decoder->lengthFrames();
    if (length >= 0)
        target = std::min(target, length);
    resetStream(target);
    m_decoder->seek(target);
    if (m_output)
        m_output->flush();
}

void PlaybackWorker::finishTrack()
{
    m_post({Event::Ended, m_serial, {}, 0});
    dropTrack(Phase::Ended, true);
}

void PlaybackWorker::outputFailed(const std::string &reason)
{
    if (m_phase != Phase::Playing && m_phase != Phase::Paused)
        return;
    AudioOutput *output = m_output;
    std::int64_t base = 0;
    {
        std::lock_guard lock(m_mutex);
        base = m_baseFrame;
    }
    if (output != &m_pulse || !m_pulse.serverGone() || !m_decoder) {
        dropTrack(Phase::Idle);
        m_post({Event::Failed, m_serial, reason, 0});
        return;
    }
    // Servers are restarted on every update of them: the track waits, at the frame the server had
    // played, for one to answer again.
    const std::int64_t heard = base + output->playedFrames();
    output->stop();
    {
        std::lock_guard lock(m_mutex);
        m_output = nullptr;
    }
    resetStream(heard);
    m_decoder->seek(heard);
    m_reconnecting = true;
    m_lostReason = reason;
    m_lostAt = std::chrono::steady_clock::now();
    m_retryDelay = kFirstRetry;
    m_retryAt = m_lostAt + m_retryDelay;
}

void PlaybackWorker::retryOutput()
{
    const bool back = m_pulse.connect(nullptr, kRetryConnectMs, true);
    const auto now = std::chrono::steady_clock::now();
    double at = 0;
    {
        std::lock_guard lock(m_mutex);
        at = m_rate > 0 ? static_cast<double>(m_baseFrame) / static_cast<double>(m_rate) : 0.0;
    }
    const double away = std::chrono::duration<double>(now - m_lostAt).count();
    if (!back && now - m_lostAt < kRetryFor) {
        m_retryDelay = std::min<std::chrono::milliseconds>(m_retryDelay * 2, kLongestRetry);
        m_retryAt = now + m_retryDelay;
        return;
    }
    m_reconnecting = false;
    if (!back) {
        // The next play goes on from here.
        dropTrack(Phase::Idle);
        m_post({Event::Failed, m_serial, m_lostReason, 0, at});
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "; it answered again after %.1f s, and the track goes on from %.1f s", away, at);
    printDiagnostic("sound: " + m_lostReason + line);
    // A paused track gets its stream when it resumes.
    if (m_phase == Phase::Playing)
        startOutput(m_serial);
}

void PlaybackWorker::decodeChunk()
{
    std::size_t frames = 0;
    std::int16_t *area = m_ring.writeArea(&frames);
    frames = std::min(frames, kChunkFrames);
    // The free area is the producer's alone.
    const std::size_t got = frames > 0 && m_decoder ? m_decoder->read(area, frames) : 0;
    if (got > 0)
        m_ring.commit(got);
    else if (frames > 0)
        m_eof = true;
    if (m_ring.space() < kChunkFrames)
        m_filling = false;
    if (m_output && got > 0)
        m_output->dataReady();
}

std::size_t PlaybackWorker::pull(std::int16_t *out, std::size_t frames)
{
    // The ring's position moves before the flag is looked at, both in sequential order (see run()).
    const std::size_t got = m_ring.read(out, frames);
    // Wake the decoder for a refill, or to tell the output that the track is all handed over.
    if (m_producerWaiting.load()) {
        const bool refill = !m_eof.load() && m_ring.space() >= m_ring.capacity() / 2;
        const bool handedOver = m_eof.load() && m_ring.available() == 0 && !m_finishing.load();
        if (refill || handedOver)
            m_wake.notify();
    }
    return got;
}

void PlaybackWorker::drained(std::chrono::steady_clock::time_point heardAt)
{
    // The earliest time told since the end was asked for.
    const std::int64_t at = std::max<std::int64_t>(1, heardAt.time_since_epoch().count());
    std::int64_t told = m_heardAt.load();
    while (!m_heardAt.compare_exchange_weak(told, told == 0 ? at : std::min(told, at))) {
    }
    m_wake.notify();
}

void PlaybackWorker::outputIdle()
{
    m_outputIdle = true;
    m_wake.notify();
}

void PlaybackWorker::failed(const std::string &reason)
{
    // Rare (a sound server went away): the text is handed over without a lock.
    delete m_failure.exchange(new std::string(reason));
    m_wake.notify();
}
