#pragma once

#include "engine/audio_output.h"
#include "engine/audio_ring.h"
#include "engine/mp3_decoder.h"
#include "engine/pulse_output.h"
#include "engine/sdl_audio.h"
#include "engine/wake_signal.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Opens and decodes on its own thread into a bounded ring that the sound output drains.
// Requests carry a serial; every result is reported with the serial of the request it answers,
// and an open that finishes after a newer request was made is dropped without a sound.
// Nothing wakes while nothing plays: the thread sleeps on a WakeSignal and the output is corked or
// closed when paused or stopped. The output's thread takes no lock here: it copies from a lock-free
// ring and wakes the engine's thread through the signal.
class PlaybackWorker : private AudioOutput::Source
{
public:
    struct Event
    {
        enum Kind { Opened, OpenFailed, Started, Ended, Failed };
        Kind kind = Opened;
        std::uint64_t serial = 0;
        std::string text;     // OpenFailed, Failed: the reason
        double duration = 0;  // Opened: seconds, 0 when unknown
        double resumeAt = 0;  // Failed: where the next play may go on (the server did not come back)
    };
    // Called on the worker thread.
    using Post = std::function<void(const Event &)>;
    struct Hooks
    {
        // Before a file is opened, with its path (lets a test hold an open up).
        std::function<void(const std::string &)> beforeOpen;
        // When an output has been started for a file.
        std::function<void(const std::string &)> deviceStarted;
        // Before the sound output is checked (lets a test count checks or hold one up).
        std::function<void()> beforeCheck;
    };

    explicit PlaybackWorker(Post post, Hooks hooks = {});
    ~PlaybackWorker() override;
    PlaybackWorker(const PlaybackWorker &) = delete;
    PlaybackWorker &operator=(const PlaybackWorker &) = delete;

    // Each request replaces the serial that results are checked against. Plays from seconds into
    // the track.
    void open(std::uint64_t serial, const std::string &path, double seconds = 0);
    void pause(std::uint64_t serial);
    void resume(std::uint64_t serial);
    void stop(std::uint64_t serial);
    // Keeps the current serial: a seek changes no state.
    void seek(std::uint64_t serial, double seconds);
    // Asks, on the worker's thread, whether sound can be played now; answered hears it as soon as
    // it is known. PulseAudio when a server answers and SDL_AUDIODRIVER is not set, else SDL.
    void checkOutput(std::function<void(bool)> answered);

    // Any thread; the next track starts at this level too.
    void setLevel(float gain, bool mute);
    // On destruction, SDL's device is silenced and left to the end of the process instead of
    // closed: SDL waits two buffers (about 0.4 s) for a closing device to drain.
    void prepareForExit();
    // Seconds of the open track that have been played.
    double position() const;

private:
    enum class Phase { Idle, Playing, Paused, Ended };
    struct Command
    {
        enum Kind { Open, Pause, Resume, Stop, Seek, Check };
        Kind kind = Open;
        std::uint64_t serial = 0;
        std::string path;
        double seconds = 0;
        std::function<void(bool)> answered;
    };

    // The output's side, on its thread.
    std::size_t pull(std::int16_t *out, std::size_t frames) override;
    void drained(std::chrono::steady_clock::time_point heardAt) override;
    void failed(const std::string &reason) override;
    void outputIdle() override;

    void enqueue(Command command, bool newRequest);
    void run();
    void handle(Command &command);
    void openTrack(const Command &command);
    AudioOutput *chooseOutput();
    void startOutput(std::uint64_t serial);
    void resumeOutput(std::uint64_t serial);
    bool fillLead(AudioOutput *output, std::uint64_t serial);
    void seekTo(double seconds);
    void finishTrack();
    void outputFailed(const std::string &reason);
    // The sound server went away: one more try to find it, on the retry schedule.
    void retryOutput();
    // release: the track was heard to its end, and the output may stay open for the next.
    void dropTrack(Phase phase, bool release = false);
    void resetStream(std::int64_t startFrame);
    // What the output's pull wakes the engine's thread for: a refill, or telling it the end.
    bool ringWantsProducer() const;
    void decodeChunk();
    bool isStale(std::uint64_t serial);

    Post m_post;
    Hooks m_hooks;
    PulseOutput m_pulse;
    SdlAudio m_sdl;

    // Owned by the worker thread.
    std::unique_ptr<Mp3Decoder> m_decoder;
    std::string m_path;
    Phase m_phase = Phase::Idle;
    std::uint64_t m_serial = 0; // of the request being answered

    // Guarded by m_mutex, which the window's thread and the engine's take, never the output's.
    mutable std::mutex m_mutex;
    std::deque<Command> m_commands;
    std::uint64_t m_latestRequest = 0;
    bool m_quit = false;
    bool m_exiting = false;
    long m_rate = 0;
    std::int64_t m_baseFrame = 0; // track frame where the output's count starts
    AudioOutput *m_output = nullptr; // started for the open track, else null; written by the engine's thread

    // Between the engine's thread and the output's: no lock, so that the output never waits.
    WakeSignal m_wake;
    AudioRing m_ring;
    std::atomic<bool> m_eof{false};        // the decoder has nothing more for the ring
    std::atomic<bool> m_finishing{false};  // ... the output has been told so
    // ... and has played it by this steady-clock time (nanoseconds), 0 until then
    std::atomic<std::int64_t> m_heardAt{0};
    std::atomic<std::string *> m_failure{nullptr}; // the output stopped working: why
    std::atomic<bool> m_outputIdle{false};  // an output left open has been unused for a while
    std::atomic<bool> m_producerWaiting{false};
    std::atomic<bool> m_levelChanged{false}; // the stream volume is to be set on the engine's thread
    bool m_filling = true;                   // owned by the engine's thread

    // Owned by the worker thread: the sound server went away under the open track, whose decoder
    // waits at the frame that had been heard; tried again at m_retryAt until m_lostAt + the limit.
    bool m_reconnecting = false;
    std::string m_lostReason;
    std::chrono::steady_clock::time_point m_lostAt;
    std::chrono::steady_clock::time_point m_retryAt;
    std::chrono::milliseconds m_retryDelay{0};

    std::atomic<float> m_gain{1.0f};
    std::atomic<bool> m_mute{false};

    std::thread m_thread;
};
