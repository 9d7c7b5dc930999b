#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Where the engine's sound goes: a sound server's stream (PulseAudio) or an SDL device. The output
// pulls interleaved signed 16-bit frames from its source on a thread of its own. Calls other than
// setLevel() and playedFrames() come from the engine's worker thread.
class AudioOutput
{
public:
    struct Format
    {
        int rate = 0;
        int channels = 0;
        bool operator==(const Format &) const = default;
    };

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

    // Shown in messages: "PulseAudio", "SDL".
    virtual const char *name() const = 0;
    // Whether sound can be played now. answered, when given, hears the result as soon as it is
    // known (closing a probe device can stall).
    virtual bool canPlay(const std::function<void(bool)> &answered = {}) = 0;
    // Starts a track at the level last set, pulling from source; whatever was queued before is
    // dropped. False, with the reason, when the output cannot play.
    virtual bool start(const Format &format, const std::string &title, Source *source, std::string *error) = 0;
    // Silent at once, keeping the place: resume() goes on with the next sample not yet heard.
    virtual void pause() = 0;
    virtual bool resume(std::string *error) = 0;
    // Drops what is queued (a seek); playedFrames() counts from 0 again.
    virtual void flush() = 0;
    // The source has nothing more: drained() follows when its last sample has been played.
    virtual void finish() = 0;
    // Silent and idle until the next start().
    virtual void stop() = 0;
    // The track has been heard to its end. An output may stay open for a start() of the same
    // format, so that nothing but the next track's own start lies between the two.
    virtual void release() { stop(); }
    // Closes what stayed open after release() or pause() if it is still unused.
    virtual void closeIfIdle() {}
    // Frames heard since start() or flush().
    virtual std::int64_t playedFrames() = 0;
    // Any thread; heard at once where the output has a volume of its own.
    virtual void setLevel(float gain, bool mute) = 0;
    // The source holds more than when the output last found it short.
    virtual void dataReady() {}
    // Frames to decode before start(), so that the first request is met.
    virtual std::size_t leadFrames(int rate) const = 0;
};

// One line on standard error, "varnola: " and the text: why sound or a file could not be played.
void printDiagnostic(const std::string &text);
