#pragma once

#include "engine/audio_ring.h"
#include "engine/mp3_decoder.h"
#include "engine/sdl_audio.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Opens and decodes on its own thread into a bounded ring that the SDL audio callback drains.
// Requests carry a serial; every result is reported with the serial of the request it answers,
// and an open that finishes after a newer request was made is dropped without a sound.
// Nothing wakes while nothing plays: the thread sleeps on a condition variable and the device is
// closed when paused or stopped.
class PlaybackWorker
{
public:
    struct Event
    {
        enum Kind { Opened, OpenFailed, Started, Ended, Failed };
        Kind kind = Opened;
        std::uint64_t serial = 0;
        std::string text;     // OpenFailed, Failed: the reason
        double duration = 0;  // Opened: seconds, 0 when unknown
    };
    // Called on the worker thread.
    using Post = std::function<void(const Event &)>;
    struct Hooks
    {
        // Before a file is opened, with its path (lets a test hold an open up).
        std::function<void(const std::string &)> beforeOpen;
        // When a device has been started for a file.
        std::function<void(const std::string &)> deviceStarted;
    };

    explicit PlaybackWorker(Post post, Hooks hooks = {});
    ~PlaybackWorker();
    PlaybackWorker(const PlaybackWorker &) = delete;
    PlaybackWorker &operator=(const PlaybackWorker &) = delete;

    // Each request replaces the serial that results are checked against.
    void open(std::uint64_t serial, const std::string &path);
    void pause(std::uint64_t serial);
    void resume(std::uint64_t serial);
    void stop(std::uint64_t serial);
    // Keeps the current serial: a seek changes no state.
    void seek(std::uint64_t serial, double seconds);

    void setGain(float gain) { m_gain.store(gain, std::memory_order_relaxed); }
    void setMute(bool mute) { m_mute.store(mute, std::memory_order_relaxed); }
    // Seconds of the open track that have been played.
    double position() const;
    bool deviceOpen() const { return m_deviceOpen.load(); }
    bool canOpenOutput(const std::function<void(bool)> &answered = {});

private:
    enum class Phase { Idle, Playing, Paused, Ended };
    struct Command
    {
        enum Kind { Open, Pause, Resume, Stop, Seek, Quit };
        Kind kind = Open;
        std::uint64_t serial = 0;
        std::string path;
        double seconds = 0;
    };

    static void audioCallback(void *userdata, unsigned char *stream, int bytes);
    void fill(unsigned char *stream, int bytes);

    void enqueue(Command command, bool newRequest);
    void run();
    void handle(const Command &command);
    void openTrack(const Command &command);
    void startOutput(std::uint64_t serial);
    void pauseOutput();
    void seekTo(double seconds);
    void finishTrack();
    void closeDevice();
    void resetStream(std::int64_t startFrame, bool live);
    void decodeChunk();
    bool isStale(std::uint64_t serial);
    std::int64_t playedFramesLocked() const;

    Post m_post;
    Hooks m_hooks;
    SdlAudio m_sdl;

    // Owned by the worker thread.
    std::unique_ptr<Mp3Decoder> m_decoder;
    std::string m_path;
    std::uint32_t m_device = 0;
    Phase m_phase = Phase::Idle;
    std::uint64_t m_serial = 0; // of the request being answered

    // Guarded by m_mutex; the audio callback holds it only to copy.
    mutable std::mutex m_mutex;
    std::condition_variable m_workerCv;
    std::condition_variable m_dataCv;
    std::deque<Command> m_commands;
    std::uint64_t m_latestRequest = 0;
    bool m_quit = false;
    AudioRing m_ring;
    long m_rate = 0;
    std::size_t m_deviceFrames = 0;
    bool m_eof = false;          // the decoder has nothing more for the ring
    bool m_drained = false;      // ... and the device has played it
    int m_silentCallbacks = 0;
    bool m_closing = false;
    bool m_filling = true;
    bool m_producerWaiting = false;
    bool m_consumerWaiting = false;
    std::size_t m_consumerNeed = 0;
    std::int64_t m_baseFrame = 0;     // track frame at the ring's start
    std::int64_t m_consumedFrames = 0; // handed to the device since then
    bool m_live = false;              // a device is consuming

    std::atomic<float> m_gain{1.0f};
    std::atomic<bool> m_mute{false};
    std::atomic<bool> m_deviceOpen{false};

    std::thread m_thread;
};
