#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Where the engine's sound goes: a sound server's stream (PulseAudio) or an SDL device. The output
// pulls interleaved signed 16-bit frames from its source on a thread of its own.
//
// Threads and waits. The output's thread never waits for another thread: the Source calls below
// take no lock and never block. Calls to the output come from the engine's thread, except
// playedFrames() (any thread, never waits) and, for SDL, setLevel(). Each call says how long it
// may wait; "libpulse's lock" is held by libpulse's own thread only while it runs a callback,
// never across a wait for the server.
class AudioOutput
{
public:
    struct Format
    {
        int rate = 0;
        int channels = 0;
        bool operator==(const Format &) const = default;
    };

    // The engine's side, called on the output's thread. None of them waits or takes a lock.
    class Source
    {
    public:
        virtual ~Source() = default;
        // Copies up to frames frames into out and returns how many; never waits.
        virtual std::size_t pull(std::int16_t *out, std::size_t frames) = 0;
        // After finish(): the last sample handed over has been played, or will have been at
        // heardAt; a later call may bring heardAt forward.
        virtual void drained(std::chrono::steady_clock::time_point heardAt) = 0;
        // The output stopped working under a track (a sound server went away).
        virtual void failed(const std::string &reason) = 0;
        // Called on the output's thread: it has been silent long enough to be closed; the engine's
        // thread calls closeIfIdle() when it can.
        virtual void outputIdle() {}
    };

    virtual ~AudioOutput() = default;

    // Shown in messages: "PulseAudio", "SDL". Never waits.
    virtual const char *name() const = 0;
    // Whether sound can be played now. answered, when given, hears the result as soon as it is
    // known (closing a probe device can stall). Waits: PulseAudio up to 5 s for a server that
    // accepts and does not answer; SDL while it opens a probe device and closes it (a buffer).
    virtual bool canPlay(const std::function<void(bool)> &answered = {}) = 0;
    // Starts a track at the level last set, pulling from source; whatever was queued before is
    // dropped. False, with the reason, when the output cannot play. Waits: PulseAudio up to 5 s
    // to connect, 5 s more for a new stream, or 2 s for the stream it keeps to be corked; SDL
    // while a device opens (or, on a change of format, closes: two buffers).
    virtual bool start(const Format &format, const std::string &title, Source *source, std::string *error) = 0;
    // Silent at once, keeping the place: resume() goes on with the next sample not yet heard.
    // Waits for nothing but libpulse's lock.
    virtual void pause() = 0;
    // Waits for nothing but libpulse's lock; SDL opens its device again when it was closed idle.
    virtual bool resume(std::string *error) = 0;
    // Drops what is queued (a seek); playedFrames() counts from 0 again. Waits: PulseAudio up to
    // 2 s for the server to cork the stream; SDL never.
    virtual void flush() = 0;
    // The source has nothing more: drained() follows when its last sample has been played.
    // Waits for nothing but libpulse's lock.
    virtual void finish() = 0;
    // Silent and idle until the next start(). Waits: PulseAudio for nothing but its lock; SDL
    // while it closes its device (two buffers, about 0.4 s).
    virtual void stop() = 0;
    // The track has been heard to its end. An output may stay open for a start() of the same
    // format, so that nothing but the next track's own start lies between the two. Waits as
    // stop(), except SDL, which keeps its device and never waits.
    virtual void release() { stop(); }
    // Closes what stayed open after release() or pause() if it is still unused; as stop().
    virtual void closeIfIdle() {}
    // Frames heard since start() or flush(). Any thread; never waits, takes no lock.
    virtual std::int64_t playedFrames() = 0;
    // Heard at once where the output has a volume of its own. SDL: any thread, never waits;
    // PulseAudio: the engine's thread, waits for libpulse's lock.
    virtual void setLevel(float gain, bool mute) = 0;
    // The source holds more than when the output last found it short. Waits for nothing but
    // libpulse's lock.
    virtual void dataReady() {}
    // Frames to decode before start(), so that the first request is met. Never waits.
    virtual std::size_t leadFrames(int rate) const = 0;
    // Frames of decoded sound to hold for this output: its largest request and a decoding step
    // more. Never waits.
    virtual std::size_t ringFrames(int rate) const = 0;
};

// One line on standard error, "varnola: " and the text: why sound or a file could not be played.
void printDiagnostic(const std::string &text);
