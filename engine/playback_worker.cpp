#include "engine/playback_worker.h"

#include "engine/pcm_gain.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kRingFrames = 1 << 16;
// Decoding in large steps keeps the thread asleep most of the time: while playing in real time
// it wakes when half the ring is free and fills it again.
constexpr std::size_t kChunkFrames = 8192;
// The device has played the last samples when this many callbacks in a row found nothing left.
constexpr int kDrainCallbacks = 2;
// A callback that finds the ring short waits until this much is there (or the end): a decoder
// that lags behind (disk driver at full speed, a seek while playing) then hands over in a few
// large steps instead of one wake-up per device buffer.
constexpr std::size_t kWakeFrames = 32768;
// How long the callback waits for a decoder that lags behind before it plays silence.
constexpr auto kStarvedWait = std::chrono::seconds(1);

} // namespace

PlaybackWorker::PlaybackWorker(Post post, Hooks hooks)
    : m_post(std::move(post))
    , m_hooks(std::move(hooks))
{
    m_thread = std::thread([this] { run(); });
}

PlaybackWorker::~PlaybackWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_workerCv.notify_all();
    m_thread.join();
}

void PlaybackWorker::enqueue(Command command, bool newRequest)
{
    {
        std::lock_guard lock(m_mutex);
        if (newRequest)
            m_latestRequest = command.serial;
        m_commands.push_back(std::move(command));
    }
    m_workerCv.notify_all();
}

void PlaybackWorker::open(std::uint64_t serial, const std::string &path)
{
    enqueue({Command::Open, serial, path, 0}, true);
}

void PlaybackWorker::pause(std::uint64_t serial)
{
    enqueue({Command::Pause, serial, {}, 0}, true);
}

void PlaybackWorker::resume(std::uint64_t serial)
{
    enqueue({Command::Resume, serial, {}, 0}, true);
}

void PlaybackWorker::stop(std::uint64_t serial)
{
    enqueue({Command::Stop, serial, {}, 0}, true);
}

void PlaybackWorker::seek(std::uint64_t serial, double seconds)
{
    enqueue({Command::Seek, serial, {}, seconds}, false);
}

bool PlaybackWorker::canOpenOutput(const std::function<void(bool)> &answered)
{
    if (m_deviceOpen.load()) {
        if (answered)
            answered(true);
        return true;
    }
    return m_sdl.canOpenOutput(answered);
}

std::int64_t PlaybackWorker::playedFramesLocked() const
{
    if (!m_live)
        return m_baseFrame;
    // What the device still holds has been handed over but not heard yet.
    const auto queued = static_cast<std::int64_t>(m_deviceFrames);
    return m_baseFrame + std::max<std::int64_t>(0, m_consumedFrames - queued);
}

double PlaybackWorker::position() const
{
    std::lock_guard lock(m_mutex);
    return m_rate > 0 ? static_cast<double>(playedFramesLocked()) / static_cast<double>(m_rate) : 0.0;
}

bool PlaybackWorker::isStale(std::uint64_t serial)
{
    std::lock_guard lock(m_mutex);
    return m_latestRequest != serial;
}

void PlaybackWorker::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_commands.empty()) {
            const Command command = std::move(m_commands.front());
            m_commands.pop_front();
            lock.unlock();
            handle(command);
            lock.lock();
            continue;
        }
        if (m_phase == Phase::Playing) {
            if (m_drained) {
                lock.unlock();
                finishTrack();
                lock.lock();
                continue;
            }
            if (!m_eof && !m_filling && m_ring.space() >= m_ring.capacity() / 2)
                m_filling = true;
            if (!m_eof && m_filling) {
                lock.unlock();
                decodeChunk();
                lock.lock();
                continue;
            }
        }
        m_producerWaiting = true;
        m_workerCv.wait(lock);
        m_producerWaiting = false;
    }
    lock.unlock();
    closeDevice();
    m_decoder.reset();
}

void PlaybackWorker::handle(const Command &command)
{
    switch (command.kind) {
    case Command::Open:
        m_serial = command.serial;
        openTrack(command);
        break;
    case Command::Pause:
        m_serial = command.serial;
        if (m_phase == Phase::Playing)
            pauseOutput();
        else if (m_phase == Phase::Ended)
            m_post({Event::Ended, m_serial, {}, 0}); // ended before the pause arrived
        break;
    case Command::Resume:
        m_serial = command.serial;
        if (m_phase == Phase::Paused)
            startOutput(command.serial);
        else if (m_phase == Phase::Ended)
            m_post({Event::Ended, m_serial, {}, 0});
        break;
    case Command::Stop:
        m_serial = command.serial;
        closeDevice();
        m_decoder.reset();
        resetStream(0, false);
        m_phase = Phase::Idle;
        break;
    case Command::Seek:
        if (command.serial == m_serial)
            seekTo(command.seconds);
        break;
    case Command::Quit:
        break;
    }
}

void PlaybackWorker::resetStream(std::int64_t startFrame, bool live)
{
    std::lock_guard lock(m_mutex);
    m_ring.clear();
    m_eof = false;
    m_drained = false;
    m_silentCallbacks = 0;
    m_filling = true;
    m_baseFrame = startFrame;
    m_consumedFrames = 0;
    m_live = live;
}

void PlaybackWorker::openTrack(const Command &command)
{
    closeDevice();
    m_decoder.reset();
    resetStream(0, false);
    m_phase = Phase::Idle;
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
        m_deviceFrames = static_cast<std::size_t>(SdlAudio::bufferFramesFor(static_cast<int>(m_rate)));
        m_ring.reset(kRingFrames, decoder->channels());
    }
    m_decoder = std::move(decoder);
    m_phase = Phase::Paused;
    m_post({Event::Opened, command.serial, {}, duration});
    startOutput(command.serial);
}

void PlaybackWorker::startOutput(std::uint64_t serial)
{
    // Some sound in hand before the device asks for it.
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_eof || m_ring.available() >= 2 * m_deviceFrames)
                break;
        }
        decodeChunk();
    }
    if (isStale(serial))
        return;
    SdlAudio::Format format;
    {
        std::lock_guard lock(m_mutex);
        format.rate = static_cast<int>(m_rate);
        format.channels = m_ring.channels();
        format.bufferFrames = static_cast<int>(m_deviceFrames);
        m_live = true;
    }
    std::string error;
    m_device = m_sdl.open(format, &PlaybackWorker::audioCallback, this, &error);
    if (m_device == 0) {
        m_decoder.reset();
        resetStream(0, false);
        m_phase = Phase::Idle;
        m_post({Event::Failed, serial, QCoreApplication::translate("PlaybackWorker", "no sound output is available").toStdString() + " (" + error + ")", 0});
        return;
    }
    m_deviceOpen = true;
    m_phase = Phase::Playing;
    m_post({Event::Started, serial, {}, 0});
    if (m_hooks.deviceStarted)
        m_hooks.deviceStarted(m_path);
}

void PlaybackWorker::pauseOutput()
{
    closeDevice();
    std::int64_t at = 0;
    {
        std::lock_guard lock(m_mutex);
        at = playedFramesLocked();
    }
    // What was decoded ahead is dropped; the decoder goes back to where the sound stopped.
    resetStream(at, false);
    m_decoder->seek(at);
    m_phase = Phase::Paused;
}

void PlaybackWorker::seekTo(double seconds)
{
    if ((m_phase != Phase::Playing && m_phase != Phase::Paused) || !m_decoder)
        return;
    std::int64_t target = std::llround(std::max(0.0, seconds) * static_cast<double>(m_decoder->rate()));
    const std::int64_t length = m_decoder->lengthFrames();
    if (length >= 0)
        target = std::min(target, length);
    // While playing, the callback waits on the emptied ring until the new position is decoded.
    resetStream(target, m_phase == Phase::Playing);
    m_decoder->seek(target);
}

void PlaybackWorker::finishTrack()
{
    closeDevice();
    m_decoder.reset();
    resetStream(0, false);
    m_phase = Phase::Ended;
    m_post({Event::Ended, m_serial, {}, 0});
}

void PlaybackWorker::closeDevice()
{
    if (m_device == 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_dataCv.notify_all();
    m_sdl.close(m_device);
    m_device = 0;
    m_deviceOpen = false;
    std::lock_guard lock(m_mutex);
    m_closing = false;
}

void PlaybackWorker::decodeChunk()
{
    std::size_t frames = 0;
    std::int16_t *area = nullptr;
    {
        std::lock_guard lock(m_mutex);
        area = m_ring.writeArea(&frames);
    }
    frames = std::min(frames, kChunkFrames);
    // The free area is the producer's alone: no lock while decoding.
    const std::size_t got = frames > 0 && m_decoder ? m_decoder->read(area, frames) : 0;
    std::lock_guard lock(m_mutex);
    if (got > 0)
        m_ring.commit(got);
    else if (frames > 0)
        m_eof = true;
    if (m_ring.space() < kChunkFrames)
        m_filling = false;
    if (m_consumerWaiting && (m_eof || m_ring.available() >= m_consumerNeed))
        m_dataCv.notify_one();
}

void PlaybackWorker::audioCallback(void *userdata, unsigned char *stream, int bytes)
{
    static_cast<PlaybackWorker *>(userdata)->fill(stream, bytes);
}

void PlaybackWorker::fill(unsigned char *stream, int bytes)
{
    auto *out = reinterpret_cast<std::int16_t *>(stream);
    std::size_t channels = 1;
    std::size_t frames = 0;
    std::size_t got = 0;
    {
        std::unique_lock lock(m_mutex);
        channels = static_cast<std::size_t>(m_ring.channels());
        frames = static_cast<std::size_t>(bytes) / (channels * sizeof(std::int16_t));
        const auto deadline = std::chrono::steady_clock::now() + kStarvedWait;
        for (;;) {
            got += m_ring.read(out + got * channels, frames - got);
            if (got == frames || m_eof || m_closing)
                break;
            // The decoder lags (or was just sent elsewhere by a seek): wait for it rather than
            // put a gap of silence into the stream.
            m_consumerNeed = std::max(frames - got, kWakeFrames);
            m_consumerWaiting = true;
            if (m_producerWaiting)
                m_workerCv.notify_one();
            const bool ready = m_dataCv.wait_until(lock, deadline, [&] {
                return m_eof || m_closing || m_ring.available() >= m_consumerNeed;
            });
            m_consumerWaiting = false;
            if (!ready) {
                got += m_ring.read(out + got * channels, frames - got);
                break;
            }
        }
        m_consumedFrames += static_cast<std::int64_t>(got);
        if (got == 0 && m_eof && !m_closing && !m_drained && ++m_silentCallbacks >= kDrainCallbacks) {
            m_drained = true;
            m_workerCv.notify_one();
        }
        if (m_producerWaiting && !m_eof && m_ring.space() >= m_ring.capacity() / 2)
            m_workerCv.notify_one();
    }
    const std::size_t samples = got * channels;
    std::memset(out + samples, 0, static_cast<std::size_t>(bytes) - samples * sizeof(std::int16_t));
    if (m_mute.load(std::memory_order_relaxed))
        std::memset(out, 0, samples * sizeof(std::int16_t));
    else
        pcm::applyGain(out, samples, m_gain.load(std::memory_order_relaxed));
}
