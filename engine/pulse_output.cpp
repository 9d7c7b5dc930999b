/*
 * Plays 16-bit samples pulled from a Source through a PulseAudio server, using a libpulse loaded
 * at run time. connect brings up the client, start opens or reuses a stream, and from then on the
 * server's write requests reach writeLocked on libpulse's own thread, which pulls, writes and
 * counts frames. Methods ending in Locked expect the main loop's lock to be held; libpulse's
 * callbacks run with it held already and so take none. The position goes the other way:
 * publishLocked puts a snapshot in atomics, and playedFrames works from that without the lock.
 */
#include "engine/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <sys/time.h>
#include <thread>

namespace {

constexpr const char *kLibrary = "libpulse.so.0";
// Bounds two waits: for the server to accept the client, and for a new stream to become ready.
constexpr int kConnectMs = 5000;
// Bounds the wait for a cork to be confirmed; when it runs out, the caller goes on as if it had
// been.
constexpr int kOperationMs = 2000;
// The server keeps about two seconds queued and asks for a second at a time: each request wakes
// libpulse's thread several times, and since the output no longer shares a lock with the decoder a
// larger pull costs the engine's thread nothing more. Playback starts once a quarter second is in.
constexpr double kTargetSeconds = 2.0;
constexpr double kRequestSeconds = 1.0;
constexpr double kPrebufferSeconds = 0.25;
// Timing for the position is asked for after cork and flush, and when the position is read (the
// time display, once a second while playing) and the last snapshot is a few seconds old: between
// snapshots the position runs on the system clock. Never while nobody asks.
constexpr auto kTimingInterval = std::chrono::milliseconds(4000);
// A snapshot taken while the stream waits for its prebuffer (after a flush, a new track, a resume or
// a resumed sink) says "not playing", and the position would stand still until the next one: the
// output asks again, every 20 ms for at most half a second, until the server says it plays.
constexpr int kTimingRetries = 25;
constexpr int kTimingRetryMs = 20;

// The one list of libpulse functions in use. It is expanded twice, to declare the pointers in
// PulseApi and to look them up by name, so a function must be added here before it can be called
// through pa().
#define VARNOLA_PULSE_FUNCTIONS(X)                                                                \
    X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start)        \
    X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock)      \
    X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_get_api)   \
    X(pa_context_new_with_proplist) X(pa_context_unref) X(pa_context_connect)                     \
    X(pa_context_disconnect) X(pa_context_get_state) X(pa_context_set_state_callback)             \
    X(pa_context_errno) X(pa_context_set_sink_input_volume)                                       \
    X(pa_stream_new_with_proplist) X(pa_stream_unref) X(pa_stream_connect_playback)               \
    X(pa_stream_disconnect) X(pa_stream_get_state) X(pa_stream_set_state_callback)                \
    X(pa_stream_set_write_callback) X(pa_stream_begin_write) X(pa_stream_cancel_write)            \
    X(pa_stream_write) X(pa_stream_writable_size) X(pa_stream_cork) X(pa_stream_flush)            \
    X(pa_stream_drain) X(pa_stream_get_timing_info) X(pa_stream_update_timing_info)                   \
    X(pa_stream_get_index) X(pa_stream_proplist_update) X(pa_stream_is_suspended)                 \
    X(pa_stream_set_suspended_callback) X(pa_stream_set_moved_callback)                           \
    X(pa_operation_unref) X(pa_operation_get_state) X(pa_operation_cancel)                        \
    X(pa_proplist_new) X(pa_proplist_free) X(pa_proplist_sets)                                    \
    X(pa_strerror) X(pa_cvolume_set) X(pa_sw_volume_from_linear)

struct PulseApi
{
// decltype takes each signature from libpulse's header, so calls through the pointers are
// type-checked although the symbols are found at run time.
#define VARNOLA_DECLARE(f) decltype(&::f) f = nullptr;
    VARNOLA_PULSE_FUNCTIONS(VARNOLA_DECLARE)
#undef VARNOLA_DECLARE
};

// Loaded once; null, with the reason, when libpulse cannot be loaded.
const PulseApi *pulse(std::string *error)
{
    static PulseApi api;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        void *library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char *why = dlerror();
            failure = why ? why : "not found";
        } else {
// One missing function makes the whole library count as unusable. The failure.empty() test keeps
// the first missing name, so later ones do not overwrite it.
#define VARNOLA_RESOLVE(f)                                                                        \
    api.f = reinterpret_cast<decltype(api.f)>(dlsym(library, #f));                                \
    if (!api.f && failure.empty())                                                                \
        failure = #f " is missing";
            VARNOLA_PULSE_FUNCTIONS(VARNOLA_RESOLVE)
#undef VARNOLA_RESOLVE
        }
        if (!failure.empty())
            printDiagnostic(std::string("sound: cannot load ") + kLibrary + ": " + failure);
    });
    if (!failure.empty()) {
        if (error)
            *error = std::string("cannot load ") + kLibrary + " (" + failure + ")";
        return nullptr;
    }
    return &api;
}

// Dereferences without a check, so it may be used only after pulse() has succeeded. A non-null
// m_loop implies that, which is why the public methods test m_loop or m_loopRunning first.
const PulseApi &pa()
{
    return *pulse(nullptr);
}

// Rounds down to whole frames before turning them into bytes, so a buffer size never splits a
// frame. A quarter second at 44100 Hz stereo is 11025 frames, times 2 channels and 2 bytes: 44100
// bytes.
std::uint32_t bytesFor(double seconds, const AudioOutput::Format &format)
{
    const auto frames = static_cast<std::uint32_t>(seconds * format.rate);
    return frames * static_cast<std::uint32_t>(format.channels) * 2;
}

// Holds the main loop's lock for a scope. While it is held, libpulse's thread runs no callback, so
// the stream, the context and the counters stay as they are, except across waitLocked, which lets
// go of the lock while it sleeps.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop) : m_loop(loop) { pa().pa_threaded_mainloop_lock(loop); }
    ~LoopLock() { pa().pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

} // namespace

PulseOutput::~PulseOutput()
{
    if (!m_loop)
        return;
    {
        // The stream goes before the context it belongs to, and the timer before the loop whose
        // API frees it.
        LoopLock lock(m_loop);
        dropStreamLocked();
        dropContextLocked();
        if (m_timingTimer) {
            pa_mainloop_api *api = pa().pa_threaded_mainloop_get_api(m_loop);
            api->time_free(m_timingTimer);
            m_timingTimer = nullptr;
        }
    }
    // Stopping joins libpulse's thread, which may need the lock to finish, so the lock has been
    // released by the end of the block above.
    pa().pa_threaded_mainloop_stop(m_loop);
    pa().pa_threaded_mainloop_free(m_loop);
}

// Does its work once; later calls see m_loop and return. A loop that fails to start is freed and
// m_loop set back to null, so a non-null m_loop means a running one.
bool PulseOutput::load(std::string *error)
{
    if (m_loop)
        return true;
    if (!pulse(error))
        return false;
    m_loop = pa().pa_threaded_mainloop_new();
    if (!m_loop || pa().pa_threaded_mainloop_start(m_loop) < 0) {
        if (m_loop)
            pa().pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        if (error)
            *error = "cannot start libpulse's main loop";
        return false;
    }
    // Set last: setLevel, dataReady and serverGone test this flag before they touch m_loop, and so
    // leave the loop alone until it is running.
    m_loopRunning = true;
    return true;
}

// Sleeps until done() holds, the output breaks or ms have passed, and returns what done() says at
// the end. Something must signal the loop for done() to be looked at again, which the state
// callbacks and operationDone do. It must not be called from a libpulse callback: that thread
// would be waiting for itself.
template<typename Done>
bool PulseOutput::waitLocked(Done done, int ms)
{
    if (done())
        return true;
    m_timedOut = false;
    // libpulse's time events take an absolute wall-clock time, hence gettimeofday and the carry of
    // microseconds into seconds.
    timeval at{};
    gettimeofday(&at, nullptr);
    at.tv_sec += ms / 1000;
    at.tv_usec += (ms % 1000) * 1000;
    if (at.tv_usec >= 1000000) {
        at.tv_sec += 1;
        at.tv_usec -= 1000000;
    }
    pa_mainloop_api *api = pa().pa_threaded_mainloop_get_api(m_loop);
    // The wait itself has no time limit, so a timer on the loop sets m_timedOut and signals. It is
    // freed before returning, so it cannot fire into a later wait.
    pa_time_event *timer = api->time_new(
        api, &at,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *self) {
            auto *me = static_cast<PulseOutput *>(self);
            me->m_timedOut = true;
            pa().pa_threaded_mainloop_signal(me->m_loop, 0);
        },
        this);
    while (!done() && !m_broken && !m_timedOut)
        pa().pa_threaded_mainloop_wait(m_loop);
    api->time_free(timer);
    return done();
}

// Takes over the caller's reference to the operation and gives it up on every path; null, which
// libpulse returns when a request could not be made, counts as not finished.
bool PulseOutput::finishedLocked(pa_operation *operation, int ms)
{
    if (!operation)
        return false;
    const bool done = waitLocked(
        [&] { return pa().pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, ms);
    // Given up on, the operation is cancelled so that its callback does not come later.
    if (!done)
        pa().pa_operation_cancel(operation);
    pa().pa_operation_unref(operation);
    return done;
}

std::string PulseOutput::contextErrorLocked() const
{
    const int code = m_context ? pa().pa_context_errno(m_context) : PA_ERR_UNKNOWN;
    return pa().pa_strerror(code);
}

// A successful check leaves the client connected, and the next start uses it. answered is called
// on the calling thread after connect has released the loop's lock, so it may call back into this
// output.
bool PulseOutput::canPlay(const std::function<void(bool)> &answered)
{
    const bool ok = connect(nullptr, kConnectMs, false);
    if (answered)
        answered(ok);
    return ok;
}

bool PulseOutput::connect(std::string *error, int timeoutMs, bool quiet)
{
    if (!load(error))
        return false;
    LoopLock lock(m_loop);
    // A live connection is kept, with its stream. Anything less is torn down and built anew, which
    // is also how the output recovers after failLocked.
    if (m_context && !m_broken && pa().pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return true;
    dropStreamLocked();
    dropContextLocked();
    // Cleared before the new attempt, because waitLocked gives up at once while m_broken is set.
    m_broken = false;
    m_serverGone = false;
    publishLocked();

    pa_proplist *props = pa().pa_proplist_new();
    pa().pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Varnola");
    pa().pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "varnola");
    pa().pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "io.github.varnola.Varnola");
    m_context = pa().pa_context_new_with_proplist(pa().pa_threaded_mainloop_get_api(m_loop), "Varnola", props);
    pa().pa_proplist_free(props);
    std::string why;
    if (!m_context) {
        why = "cannot create a client";
    } else {
        pa().pa_context_set_state_callback(m_context, &PulseOutput::contextStateChanged, this);
        // Only a server that runs is used: none is started for the player.
        if (pa().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            why = contextErrorLocked();
        } else {
            const bool ready = waitLocked(
                [this] {
                    const pa_context_state_t s = pa().pa_context_get_state(m_context);
                    // A bad state ends the wait too, so a refused connection is reported at once
                    // and not after the whole timeout; the two cases are told apart below.
                    return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
                },
                timeoutMs);
            if (!ready)
                why = "the server does not answer";
            else if (pa().pa_context_get_state(m_context) != PA_CONTEXT_READY)
                why = contextErrorLocked();
        }
    }
    if (why.empty()) {
        m_lastDiagnostic.clear();
        return true;
    }
    dropContextLocked();
    // The same reason is printed once in a row, so repeated attempts do not fill standard error. A
    // success clears the memory, and a later loss is printed again.
    if (!quiet && why != m_lastDiagnostic) {
        m_lastDiagnostic = why;
        printDiagnostic("sound: no PulseAudio server: " + why);
    }
    if (error)
        *error = "no PulseAudio server (" + why + ")";
    return false;
}

bool PulseOutput::streamReadyLocked() const
{
    return m_stream && pa().pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

// Two ways in: a ready stream of the same format is emptied and refilled, otherwise a new one is
// connected. Both set the count to zero before the new source is first pulled, so the position
// belongs to the new track.
bool PulseOutput::start(const Format &format, const std::string &title, Source *source, std::string *error)
{
    if (!connect(error, kConnectMs, false))
        return false;
    LoopLock lock(m_loop);
    m_starved = false;
    if (streamReadyLocked() && m_format == format) {
        // The same stream goes on: the server keeps its latency, and no idle sink has to wake.
        cancelDrainLocked();
        // Does nothing when the stream is corked already, as stop leaves it. Otherwise the wait
        // releases the lock, and a write request may still pull from the old source; the flush
        // after it throws those samples away.
        corkLocked(true, true);
        pa_operation *flushed = pa().pa_stream_flush(m_stream, nullptr, nullptr);
        if (flushed)
            pa().pa_operation_unref(flushed);
        pa_proplist *props = pa().pa_proplist_new();
        pa().pa_proplist_sets(props, PA_PROP_MEDIA_NAME, title.c_str());
        if (pa_operation *o = pa().pa_stream_proplist_update(m_stream, PA_UPDATE_REPLACE, props, nullptr, nullptr))
            pa().pa_operation_unref(o);
        pa().pa_proplist_free(props);
        newCountLocked();
        m_source = source;
        requestTimingLocked();
        const std::size_t writable = pa().pa_stream_writable_size(m_stream);
        // The size (size_t)-1 is libpulse's error value and must not be taken for a huge amount of
        // room.
        if (writable != static_cast<std::size_t>(-1))
            writeLocked(writable);
        // Uncorked last, so that the samples just written are queued when the server goes on.
        corkLocked(false, false);
        return true;
    }

    dropStreamLocked();
    m_format = format;
    m_frameBytes = static_cast<std::size_t>(format.channels) * 2;
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<std::uint32_t>(format.rate);
    spec.channels = static_cast<std::uint8_t>(format.channels);
    pa_proplist *props = pa().pa_proplist_new();
    pa().pa_proplist_sets(props, PA_PROP_MEDIA_NAME, title.c_str());
    pa().pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    m_stream = pa().pa_stream_new_with_proplist(m_context, title.c_str(), &spec, nullptr, props);
    pa().pa_proplist_free(props);
    if (!m_stream) {
        const std::string why = contextErrorLocked();
        printDiagnostic("sound: PulseAudio cannot make a stream: " + why);
        if (error)
            *error = "PulseAudio cannot make a stream (" + why + ")";
        return false;
    }
    pa().pa_stream_set_state_callback(m_stream, &PulseOutput::streamStateChanged, this);
    pa().pa_stream_set_write_callback(m_stream, &PulseOutput::writeRequested, this);
    pa().pa_stream_set_suspended_callback(m_stream, &PulseOutput::sinkChanged, this);
    pa().pa_stream_set_moved_callback(m_stream, &PulseOutput::sinkChanged, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytesFor(kTargetSeconds, format);
    // At 44100 Hz stereo these three come to 352800 bytes held, 44100 before sound starts and
    // 176400 asked for at a time.
    attr.prebuf = bytesFor(kPrebufferSeconds, format);
    attr.minreq = bytesFor(kRequestSeconds, format);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // The first sample is heard at the level last set.
    pa_cvolume volume{};
    pa().pa_cvolume_set(&volume, spec.channels,
                        m_mute ? PA_VOLUME_MUTED : pa().pa_sw_volume_from_linear(m_gain.load()));
    newCountLocked();
    // The stream is connected without the flag that starts it corked, so it plays as soon as it
    // has its prebuffer. corkLocked compares against this value and would skip a needed request if
    // it were wrong.
    m_corked = false;
    m_timingRetries = kTimingRetries;
    // Set before connecting: the first write request can arrive while this method still waits for
    // the stream to be ready, and it needs a source to pull from.
    m_source = source;
    // Lets the server fit the sink's own latency to the target length, so that the two together
    // come near it.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    std::string why;
    if (pa().pa_stream_connect_playback(m_stream, nullptr, &attr, flags, &volume, nullptr) < 0) {
        why = contextErrorLocked();
    } else {
        const bool ready = waitLocked(
            [this] {
                const pa_stream_state_t s = pa().pa_stream_get_state(m_stream);
                return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
            },
            kConnectMs);
        if (!ready)
            why = "the server does not answer";
        else if (!streamReadyLocked())
            why = contextErrorLocked();
    }
    if (why.empty()) {
        publishLocked();
        return true;
    }
    dropStreamLocked();
    printDiagnostic("sound: PulseAudio cannot open a stream: " + why);
    if (error)
        *error = "PulseAudio cannot open a stream (" + why + ")";
    return false;
}

// Does nothing when the stream is not ready or is already in the wanted state. With wait set it
// lets go of the lock for a time and must not be used from a callback.
void PulseOutput::corkLocked(bool cork, bool wait)
{
    if (!streamReadyLocked() || m_corked == cork)
        return;
    m_corked = cork;
    // Uncorking gives the timing requests a fresh budget, since the first snapshots may still say
    // "not playing"; corking ends any asking under way.
    m_timingRetries = cork ? 0 : kTimingRetries;
    pa_operation *o = pa().pa_stream_cork(m_stream, cork ? 1 : 0, &PulseOutput::operationDone, this);
    // Waiting for a cork lets the server take back what the sink had mixed ahead before a flush.
    if (wait)
        finishedLocked(o, kOperationMs);
    else if (o)
        pa().pa_operation_unref(o);
    requestTimingLocked();
    publishLocked();
}

// Must come before a flush or a new track: a drain left pending could otherwise report the end of
// the old track to the source of the new one.
void PulseOutput::cancelDrainLocked()
{
    if (!m_drain)
        return;
    pa().pa_operation_cancel(m_drain);
    pa().pa_operation_unref(m_drain);
    m_drain = nullptr;
}

void PulseOutput::pause()
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    corkLocked(true, false);
}

bool PulseOutput::resume(std::string *error)
{
    if (!m_loop)
        return false;
    LoopLock lock(m_loop);
    if (m_broken || !streamReadyLocked()) {
        if (error)
            *error = "the PulseAudio stream is gone";
        return false;
    }
    corkLocked(false, false);
    return true;
}

// Empties the queue for a seek and keeps the stream and its source. The count starts again at
// zero, so the caller has to know which track frame comes next. A stream that was paused stays
// paused.
void PulseOutput::flush()
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    if (!streamReadyLocked())
        return;
    cancelDrainLocked();
    const bool playing = !m_corked;
    corkLocked(true, true);
    if (pa_operation *o = pa().pa_stream_flush(m_stream, nullptr, nullptr))
        pa().pa_operation_unref(o);
    newCountLocked();
    requestTimingLocked();
    publishLocked();
    if (playing)
        corkLocked(false, false);
}

// Asks to be told when all that was written has been played; drainDone passes it on. A second call
// while a drain is pending does nothing, so the source hears of the end once.
void PulseOutput::finish()
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    if (!streamReadyLocked() || m_drain)
        return;
    m_drain = pa().pa_stream_drain(m_stream, &PulseOutput::drainDone, this);
}

void PulseOutput::stop()
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    // Cleared even when no stream is ready. As pulls happen under this lock, none reaches the
    // source once stop has returned.
    m_source = nullptr;
    if (!streamReadyLocked())
        return;
    cancelDrainLocked();
    // The stream stays connected but corked, so that start can reuse it for a track of the same
    // format.
    corkLocked(true, false);
    if (pa_operation *o = pa().pa_stream_flush(m_stream, nullptr, nullptr))
        pa().pa_operation_unref(o);
    newCountLocked();
    publishLocked();
}

namespace {

// The heard position shares one 64-bit word with its epoch: 48 bits of frames below, 16 bits of
// epoch above. At 48000 Hz the frames last for well over a century.
constexpr std::uint64_t kValueMask = (std::uint64_t(1) << 48) - 1;

std::uint64_t tagged(std::uint32_t epoch, std::int64_t value)
{
    return (std::uint64_t(epoch & 0xffff) << 48) | (static_cast<std::uint64_t>(std::max<std::int64_t>(0, value)) & kValueMask);
}

// A word from another epoch reads as 0. With 1000 stored under epoch 3, asking for epoch 3 gives
// 1000 and asking for epoch 4 gives 0.
std::int64_t valueIn(std::uint64_t word, std::uint32_t epoch)
{
    return (word >> 48) == (epoch & 0xffff) ? static_cast<std::int64_t>(word & kValueMask) : 0;
}

std::int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Raising the epoch makes the value in m_heard void without writing it, so the position may go
// back to zero although heardBy never lets it fall within an epoch. Readers see the change at the
// next publishLocked.
void PulseOutput::newCountLocked()
{
    m_written = 0;
    ++m_epoch;
}

void PulseOutput::publishLocked()
{
    Timing t;
    t.epoch = m_epoch;
    if (m_broken) {
        t.mode = Timing::Broken;
        // The position stays at what had been heard, since the stream that could tell more is no
        // longer usable.
        t.written = m_heardWhenBroken;
    } else if (streamReadyLocked()) {
        const pa_timing_info *timing = pa().pa_stream_get_timing_info(m_stream);
        // No timing yet (just started or flushed): nothing has been heard.
        if (timing && !timing->write_index_corrupt && !timing->read_index_corrupt) {
            t.mode = Timing::Live;
            t.written = m_written;
            t.frameBytes = static_cast<double>(m_frameBytes);
            t.bytesPerSecond = static_cast<double>(m_format.rate) * t.frameBytes;
            t.writeIndex = static_cast<double>(timing->write_index);
            // What the server had read, less what its sink still held, plus the time played since.
            t.readIndex = static_cast<double>(timing->read_index);
            if (!m_corked) {
                // A sink latency of 50000 microseconds at 176400 bytes a second takes off 8820
                // bytes, or 2205 stereo frames.
                t.readIndex -= static_cast<double>(timing->sink_usec) * 1e-6 * t.bytesPerSecond;
                // A suspended sink plays nothing even if the last timing said it did, so the clock
                // must not run on for it.
                t.running = timing->playing && pa().pa_stream_is_suspended(m_stream) != 1;
                t.stampUsec = static_cast<std::int64_t>(timing->timestamp.tv_sec) * 1000000 + timing->timestamp.tv_usec;
            }
        }
    }
    // The sequence number is odd while the fields are being stored, say 6, then 7, then 8. This
    // works with one writer at a time, which the loop's lock ensures.
    const std::uint32_t seq = m_timingSeq.load();
    m_timingSeq.store(seq + 1);
    m_pubMode.store(t.mode);
    m_pubEpoch.store(t.epoch);
    m_pubWritten.store(t.written);
    m_pubWriteIndex.store(t.writeIndex);
    m_pubReadIndex.store(t.readIndex);
    m_pubBytesPerSecond.store(t.bytesPerSecond);
    m_pubFrameBytes.store(t.frameBytes);
    m_pubStampUsec.store(t.stampUsec);
    m_pubRunning.store(t.running);
    m_timingSeq.store(seq + 2);
}

// Copies the fields without the lock and starts over if the sequence number was odd or changed
// meanwhile, so the fields returned all come from one publishLocked.
PulseOutput::Timing PulseOutput::snapshot() const
{
    Timing t;
    for (;;) {
        const std::uint32_t seq = m_timingSeq.load();
        if (seq & 1u) {
            std::this_thread::yield(); // being written: a few stores
            continue;
        }
        t.mode = m_pubMode.load();
        t.epoch = m_pubEpoch.load();
        t.written = m_pubWritten.load();
        t.writeIndex = m_pubWriteIndex.load();
        t.readIndex = m_pubReadIndex.load();
        t.bytesPerSecond = m_pubBytesPerSecond.load();
        t.frameBytes = m_pubFrameBytes.load();
        t.stampUsec = m_pubStampUsec.load();
        t.running = m_pubRunning.load();
        if (m_timingSeq.load() == seq)
            return t;
        std::this_thread::yield();
    }
}

// Takes frames still queued from frames written; only the difference of the server's indices
// counts, not where they began. Example at 44100 Hz stereo: 88200 frames written, write index
// 352800, read index 176400, snapshot half a second old. Heard is 176400 + 88200 = 264600 bytes,
// queued 88200 bytes or 22050 frames, position 66150 frames, that is 1.5 s.
std::int64_t PulseOutput::heardBy(const Timing &t)
{
    if (t.mode == Timing::Broken)
        return t.written;
    if (t.mode != Timing::Live)
        return 0;
    double heard = t.readIndex;
    if (t.running) {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        const double since = static_cast<double>((static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec) - t.stampUsec) * 1e-6;
        heard += std::max(0.0, since) * t.bytesPerSecond;
    }
    // The clock can run past the last byte written when the source falls behind; queued then stays
    // at zero and the position stops at the end of the data.
    const double queued = t.writeIndex - std::min(heard, t.writeIndex);
    const auto queuedFrames = static_cast<std::int64_t>(queued / t.frameBytes);
    // Snapshots taken around a drain or an underrun can disagree by the sink's latency.
    std::uint64_t told = m_heard.load(std::memory_order_relaxed);
    for (;;) {
        // Never below what was already told in this epoch, nor above what was written. If another
        // thread stores first, the exchange reloads told and the maximum is taken again.
        const std::int64_t now = std::clamp<std::int64_t>(std::max(valueIn(told, t.epoch), t.written - queuedFrames), 0, t.written);
        if (m_heard.compare_exchange_weak(told, tagged(t.epoch, now), std::memory_order_relaxed))
            return now;
    }
}

// Takes no lock, so reading the time cannot hold up libpulse's thread. It cannot ask the server
// itself for that reason and leaves a flag for writeLocked.
std::int64_t PulseOutput::playedFrames()
{
    const Timing t = snapshot();
    // The next write asks the server for a fresh snapshot; between them the clock runs on.
    if (t.mode == Timing::Live && steadyNs() - m_lastTimingNs.load(std::memory_order_relaxed)
                                      >= std::chrono::nanoseconds(kTimingInterval).count())
        m_timingWanted.store(true, std::memory_order_relaxed);
    return heardBy(t);
}

// Needs a non-null m_stream. The time is noted when asking, not when the answer comes, so reads in
// between do not ask again.
void PulseOutput::requestTimingLocked()
{
    m_lastTimingNs.store(steadyNs(), std::memory_order_relaxed);
    if (pa_operation *o = pa().pa_stream_update_timing_info(m_stream, &PulseOutput::timingUpdated, this))
        pa().pa_operation_unref(o);
}

// Publishes the fresh timing, then decides whether to ask again. An answer for a stream since
// replaced is ignored.
void PulseOutput::timingUpdated(pa_stream *stream, int success, void *self)
{
    auto *me = static_cast<PulseOutput *>(self);
    if (stream == me->m_stream)
        me->publishLocked();
    if (!success || stream != me->m_stream || me->m_corked || me->m_timingRetries <= 0 || !me->streamReadyLocked())
        return;
    const pa_timing_info *timing = pa().pa_stream_get_timing_info(stream);
    if (timing && timing->playing) {
        me->m_timingRetries = 0;
        return;
    }
    // A suspended sink says when it runs again; nothing written yet: the first write asks.
    if (pa().pa_stream_is_suspended(stream) == 1 || me->m_written == 0)
        return;
    --me->m_timingRetries;
    timeval at{};
    gettimeofday(&at, nullptr);
    at.tv_usec += kTimingRetryMs * 1000;
    // Carries into the seconds: 990000 + 20000 microseconds becomes one second more and 10000.
    if (at.tv_usec >= 1000000) {
        at.tv_sec += 1;
        at.tv_usec -= 1000000;
    }
    pa_mainloop_api *api = pa().pa_threaded_mainloop_get_api(me->m_loop);
    // One timer serves all retries: made at first need, restarted after that and freed by the
    // destructor.
    if (me->m_timingTimer) {
        api->time_restart(me->m_timingTimer, &at);
        return;
    }
    me->m_timingTimer = api->time_new(
        api, &at,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *output) {
            auto *out = static_cast<PulseOutput *>(output);
            // Checked again because the stream may have been corked or dropped during the 20 ms.
            if (out->streamReadyLocked() && !out->m_corked && out->m_timingRetries > 0)
                out->requestTimingLocked();
        },
        me);
}

void PulseOutput::sinkChanged(pa_stream *stream, void *self)
{
    auto *me = static_cast<PulseOutput *>(self);
    if (stream != me->m_stream || !me->streamReadyLocked())
        return;
    // Suspended, resumed or moved to another sink: the old snapshot no longer tells the position.
    if (!me->m_corked)
        me->m_timingRetries = kTimingRetries;
    me->requestTimingLocked();
    me->publishLocked();
}

void PulseOutput::setLevel(float gain, bool mute)
{
    // Stored before the check for a running loop, so a level set before any output exists is used
    // by the stream that start opens later.
    m_gain = gain;
    m_mute = mute;
    if (!m_loopRunning.load())
        return;
    LoopLock lock(m_loop);
    applyLevelLocked();
}

void PulseOutput::applyLevelLocked()
{
    if (!streamReadyLocked() || !m_context)
        return;
    pa_cvolume volume{};
    pa().pa_cvolume_set(&volume, static_cast<unsigned>(m_format.channels),
                        m_mute ? PA_VOLUME_MUTED : pa().pa_sw_volume_from_linear(m_gain.load()));
    if (pa_operation *o = pa().pa_context_set_sink_input_volume(m_context, pa().pa_stream_get_index(m_stream),
                                                                &volume, nullptr, nullptr))
        pa().pa_operation_unref(o);
}

// For when the source has samples again after a pull that came back short: the room the server
// asked for was left unfilled then and is filled now. Without starvation it returns before taking
// the lock, which keeps frequent calls cheap.
void PulseOutput::dataReady()
{
    if (!m_starved.load() || !m_loopRunning.load())
        return;
    LoopLock lock(m_loop);
    if (!streamReadyLocked())
        return;
    const std::size_t writable = pa().pa_stream_writable_size(m_stream);
    if (writable != static_cast<std::size_t>(-1))
        writeLocked(writable);
}

void PulseOutput::writeLocked(std::size_t bytes)
{
    if (!m_source || !streamReadyLocked() || m_frameBytes == 0)
        return;
    // exchange clears the flag as it reads it, so any number of position reads since the last
    // write leads to one request.
    if (m_timingWanted.exchange(false))
        requestTimingLocked();
    const std::int64_t before = m_written;
    // begin_write may offer a smaller block than asked for, so the loop goes round until less than
    // a frame of room is left or the source runs short.
    while (bytes >= m_frameBytes) {
        void *data = nullptr;
        std::size_t size = bytes;
        if (pa().pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
            break;
        const std::size_t frames = size / m_frameBytes;
        const std::size_t got = frames > 0 ? m_source->pull(static_cast<std::int16_t *>(data), frames) : 0;
        if (got == 0) {
            // The block from begin_write has to be either written or given back; with nothing
            // pulled it is given back.
            pa().pa_stream_cancel_write(m_stream);
            m_starved = true;
            break;
        }
        pa().pa_stream_write(m_stream, data, got * m_frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        m_written += static_cast<std::int64_t>(got);
        bytes -= got * m_frameBytes;
        m_starved = got < frames;
        if (got < frames)
            break;
    }
    // The server starts playing once the prebuffer is in: a snapshot asked for right behind
    // this write says so, and the position moves from the first sample.
    const auto prebuffer = static_cast<std::int64_t>(kPrebufferSeconds * m_format.rate);
    // Asks once, at the write that crosses the mark. At 44100 Hz the mark is 11025 frames: a write
    // going from 0 to 44100 asks, the next one from 44100 does not.
    if (m_timingRetries > 0 && !m_corked && before < prebuffer && m_written >= prebuffer)
        requestTimingLocked();
    publishLocked();
}

void PulseOutput::dropStreamLocked()
{
    cancelDrainLocked();
    if (!m_stream)
        return;
    // Callbacks are taken off first, so that a disconnect made on purpose is not handled as a
    // failure and no late request reaches this object.
    pa().pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa().pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa().pa_stream_set_suspended_callback(m_stream, nullptr, nullptr);
    pa().pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
    // A stream that has failed or ended is past disconnecting and just has its reference released.
    if (PA_STREAM_IS_GOOD(pa().pa_stream_get_state(m_stream)))
        pa().pa_stream_disconnect(m_stream);
    pa().pa_stream_unref(m_stream);
    m_stream = nullptr;
    newCountLocked();
    m_timingRetries = 0;
    publishLocked();
}

// Expects the stream to be gone already. As there, the callback comes off first, so that
// disconnecting does not end in failLocked.
void PulseOutput::dropContextLocked()
{
    if (!m_context)
        return;
    pa().pa_context_set_state_callback(m_context, nullptr, nullptr);
    if (PA_CONTEXT_IS_GOOD(pa().pa_context_get_state(m_context)))
        pa().pa_context_disconnect(m_context);
    pa().pa_context_unref(m_context);
    m_context = nullptr;
}

// Tells a lost server from a single failed stream. The answer holds until the next connect has to
// build a new client.
bool PulseOutput::serverGone()
{
    if (!m_loopRunning.load())
        return false;
    LoopLock lock(m_loop);
    return m_serverGone;
}

// Acts on the first failure only, so the source is told once even when the context and its stream
// both fail.
void PulseOutput::failLocked(const std::string &reason, bool serverGone)
{
    if (m_broken)
        return;
    m_serverGone = serverGone;
    // What had been heard when the server went: the engine goes on from there. (The context
    // fails before its streams, so the last snapshot is still at hand.)
    if (streamReadyLocked()) {
        // Must run before m_broken is set: afterwards publishLocked would store m_heardWhenBroken,
        // which has not been worked out yet.
        publishLocked();
        m_heardWhenBroken = heardBy(snapshot());
    } else {
        m_heardWhenBroken = 0;
    }
    m_broken = true;
    publishLocked();
    // The engine says on standard error what came of it.
    if (m_source)
        m_source->failed("the sound server (PulseAudio) went away: " + reason);
    // The source has had its last call; a write request that still comes finds none and returns.
    m_source = nullptr;
}

void PulseOutput::contextStateChanged(pa_context *context, void *self)
{
    auto *me = static_cast<PulseOutput *>(self);
    if (!PA_CONTEXT_IS_GOOD(pa().pa_context_get_state(context)) && me->m_context == context)
        me->failLocked(pa().pa_strerror(pa().pa_context_errno(context)), true);
    // Signalled on each change, good or bad, because connect may be asleep waiting for this state.
    pa().pa_threaded_mainloop_signal(me->m_loop, 0);
}

void PulseOutput::streamStateChanged(pa_stream *stream, void *self)
{
    auto *me = static_cast<PulseOutput *>(self);
    // Only the stream is lost here, so the server is not reported as gone.
    if (pa().pa_stream_get_state(stream) == PA_STREAM_FAILED && me->m_stream == stream)
        me->failLocked(me->contextErrorLocked(), false);
    else if (me->m_stream == stream)
        me->publishLocked();
    pa().pa_threaded_mainloop_signal(me->m_loop, 0);
}

void PulseOutput::writeRequested(pa_stream *, std::size_t bytes, void *self)
{
    static_cast<PulseOutput *>(self)->writeLocked(bytes);
}

void PulseOutput::drainDone(pa_stream *, int success, void *self)
{
    auto *me = static_cast<PulseOutput *>(self);
    // Null when cancelDrainLocked got there first; that drain's track is no longer of interest.
    if (!me->m_drain)
        return;
    pa().pa_operation_unref(me->m_drain);
    // Cleared before the source is told, so that finish can ask for another drain.
    me->m_drain = nullptr;
    if (success && me->m_source)
        me->m_source->drained(std::chrono::steady_clock::now());
}

// Wakes finishedLocked, which reads the operation's state itself, so success or failure is not
// passed on. Without the signal a waited cork would sleep for its whole time limit.
void PulseOutput::operationDone(pa_stream *, int, void *self)
{

    pa().pa_threaded_mainloop_signal(static_cast<PulseOutput *>(self)->m_loop, 0);
}
