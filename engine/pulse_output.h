#pragma once

#include "engine/audio_output.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

// A stream on a PulseAudio server (PipeWire desktops serve the same protocol), through libpulse's
// asynchronous API and its threaded main loop. libpulse is loaded when the output is first used,
// by the engine's thread, so that start-up does not load its chain of libraries.
//
// One stream serves every track of one format: corked while paused or stopped, flushed on seek,
// stop and track change. The level is the stream's volume, heard at once, so the buffers can be
// large: the server holds about two seconds and asks for half a second at a time. The position
// comes from the stream's timing information, the end from the server's drain.
class PulseOutput : public AudioOutput
{
public:
    PulseOutput() = default;
    ~PulseOutput() override;
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    const char *name() const override { return "PulseAudio"; }
    bool canPlay(const std::function<void(bool)> &answered = {}) override;
    // Connects unless connected; after a server went away, connects anew. Waits at most
    // timeoutMs for a server that accepts but does not answer; quiet: no line on standard error.
    bool connect(std::string *error, int timeoutMs = 5000, bool quiet = false);
    bool start(const Format &format, const std::string &title, Source *source, std::string *error) override;
    void pause() override;
    bool resume(std::string *error) override;
    void flush() override;
    void finish() override;
    void stop() override;
    // After the server went away: the frames heard until then. Any thread, without a lock: read
    // from the last snapshot that the holders of libpulse's lock published.
    std::int64_t playedFrames() override;
    // The last failure was the server going away (not only the stream ending).
    bool serverGone();
    void setLevel(float gain, bool mute) override;
    void dataReady() override;
    std::size_t leadFrames(int rate) const override { return static_cast<std::size_t>(rate) / 2; }
    // The server asks for a second at a time (and holds two): a second and a half.
    std::size_t ringFrames(int rate) const override { return static_cast<std::size_t>(rate) * 3 / 2; }

private:
    bool load(std::string *error);
    // Under the loop's lock: waits until done() or the connection fails, for at most ms.
    template<typename Done>
    bool waitLocked(Done done, int ms);
    bool finishedLocked(pa_operation *operation, int ms);
    void corkLocked(bool cork, bool wait);
    void cancelDrainLocked();
    void writeLocked(std::size_t bytes);
    void applyLevelLocked();
    // Timing for the position: asked for after cork and flush, and at the next write after the
    // position was read from a snapshot a few seconds old.
    void requestTimingLocked();
    // What the position is computed from, published for readers that hold no lock.
    struct Timing
    {
        enum Mode { None, Live, Broken };
        int mode = None;
        std::uint32_t epoch = 0;   // of the count: a start, flush or stop begins a new one
        std::int64_t written = 0;  // Live: frames written; Broken: the frames heard by then
        double writeIndex = 0;     // bytes, as the server's timing says
        double readIndex = 0;      // bytes heard at the stamp
        double bytesPerSecond = 0;
        double frameBytes = 0;
        std::int64_t stampUsec = 0;
        bool running = false;      // the position moves with the clock from the stamp
    };
    void publishLocked();
    Timing snapshot() const;
    // Frames heard by a snapshot and the clock since; never less than told before in its epoch.
    std::int64_t heardBy(const Timing &timing);
    // A new count: nothing written, nothing heard.
    void newCountLocked();
    void dropStreamLocked();
    void dropContextLocked();
    void failLocked(const std::string &reason, bool serverGone);
    bool streamReadyLocked() const;
    std::string contextErrorLocked() const;

    static void contextStateChanged(pa_context *context, void *self);
    static void streamStateChanged(pa_stream *stream, void *self);
    static void writeRequested(pa_stream *stream, std::size_t bytes, void *self);
    static void drainDone(pa_stream *stream, int success, void *self);
    static void operationDone(pa_stream *stream, int success, void *self);
    static void timingUpdated(pa_stream *stream, int success, void *self);
    static void sinkChanged(pa_stream *stream, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    std::atomic<bool> m_loopRunning{false};

    // Under the loop's lock.
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Format m_format;
    Source *m_source = nullptr; // null while stopped: nothing is pulled
    std::size_t m_frameBytes = 0;
    std::int64_t m_written = 0; // frames since start() or flush()
    std::uint32_t m_epoch = 0;  // of m_written
    std::int64_t m_heardWhenBroken = 0;
    bool m_corked = false;
    pa_operation *m_drain = nullptr;
    bool m_broken = false;
    bool m_serverGone = false;
    bool m_timedOut = false;
    int m_timingRetries = 0; // snapshots still to ask for until one says the stream plays
    pa_time_event *m_timingTimer = nullptr;
    std::string m_lastDiagnostic;

    // A sequence lock around the snapshot: odd while it is written. Readers retry, never wait.
    // All in sequential order, so that a reader that saw any new value sees the count move.
    std::atomic<std::uint32_t> m_timingSeq{0};
    std::atomic<int> m_pubMode{Timing::None};
    std::atomic<std::uint32_t> m_pubEpoch{0};
    std::atomic<std::int64_t> m_pubWritten{0};
    std::atomic<double> m_pubWriteIndex{0};
    std::atomic<double> m_pubReadIndex{0};
    std::atomic<double> m_pubBytesPerSecond{0};
    std::atomic<double> m_pubFrameBytes{0};
    std::atomic<std::int64_t> m_pubStampUsec{0};
    std::atomic<bool> m_pubRunning{false};
    // The position last told, tagged with its epoch (top 16 bits): it never goes back.
    std::atomic<std::uint64_t> m_heard{0};
    std::atomic<std::int64_t> m_lastTimingNs{0}; // steady clock
    std::atomic<bool> m_timingWanted{false};

    std::atomic<bool> m_starved{false};
    std::atomic<float> m_gain{1.0f};
    std::atomic<bool> m_mute{false};
};
