/*
 * Turns transport commands into engine calls and engine events into signals for whatever shows the
 * playback. PlayStateChange updates m_state, which decides whether Play, Pause and Stop act, and
 * starts or stops the m_poll timer that refreshes the position during play. Next and Previous find
 * an entry through neighbour and open it with PlayPlaylistEntry, turning a StepError into an error
 * report. The volume is kept in m_volume, because the engine's own level is not changed by muting.
 */
#include "ui/playback/playback.h"

#include "core/names/step_error.h"
#include "core/playlist/advance.h"
#include "core/playlist/playlist_model.h"
#include "engine/media_engine.h"
#include "ui/window_context.h"

#include <algorithm>
#include <cmath>

namespace {
// The poll wakes this long after the position reaches a whole second, when the time shown changes.
constexpr int kPollLateMs = 20;

int msToNextSecond(double seconds)
{
    // At 12.25 s this gives 1000 - 250 + 20 = 770 ms, so the poll wakes at about 13.02. A negative
    // position counts as 0, and the result stays between 21 and 1020.
    const auto into = static_cast<int>(std::fmod(std::max(0.0, seconds), 1.0) * 1000.0);
    return 1000 - into + kPollLateMs;
}
} // namespace

bool Playback::playActsIn(int state)
{
    return state != MediaEngine::Playing;
}

bool Playback::pauseActsIn(int state)
{
    return state == MediaEngine::Playing;
}

bool Playback::stopActsIn(int state)
{
    return state != MediaEngine::Stopped;
}

double Playback::levelOf(int volume)
{
    if (volume <= kQuietest)
        return 0.0;
    if (volume >= kLoudest)
        return 1.0;
    return static_cast<double>(volume - kQuietest) / (kLoudest - kQuietest);
}

std::optional<int> Playback::volumeAt(double level)
{
    // NaN would fail both comparisons below and reach lround, so it is turned away first;
    // infinities end at the two limits.
    if (std::isnan(level))
        return std::nullopt;
    if (level <= 0)
        return kQuietest;
    if (level >= 1)
        return kLoudest;
    // A level of 0.5 gives -2500 + 1250 = -1250, and levelOf(-1250) gives 0.5 back.
    return kQuietest + static_cast<int>(std::lround(level * (kLoudest - kQuietest)));
}

Playback::Playback(WindowContext &context, PlaylistModel &playlist, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_engine(context.engine())
    , m_playlist(playlist)
    , m_state(m_engine->PlayState())
{
    connect(m_engine, &MediaEngine::NewStream, this, [this] {
        emit durationChanged(m_engine->Duration());
        emit positionChanged(0);
    });
    // A failed open may change no play state; the length shown must not stay the last track's.
    connect(m_engine, &MediaEngine::EngineError, this, [this] {
        emit durationChanged(m_engine->Duration());
        emit positionChanged(m_engine->GetPlayPosition());
    });
    connect(m_engine, &MediaEngine::PlayStateChange, this, [this](int, int state) {
        // Stored before the signals go out, so that a slot asking playState() sees the new state.
        m_state = state;
        emit playStateChanged(state);
        emit durationChanged(m_engine->Duration());
        const double at = m_engine->GetPlayPosition();
        emit positionChanged(at);
        if (state == MediaEngine::Playing)
            m_poll.start(msToNextSecond(at));
        else
            m_poll.stop();
    });
    // Once a second, just after the time shown changes: fewer wake-ups than a steady beat.
    m_poll.setSingleShot(true);
    // A coarse timer may be off by 5 percent, about 50 ms in a full second, and could fire before
    // the second turns despite the 20 ms added.
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &Playback::pollPosition);
}

void Playback::pollPosition()
{
    const double at = m_engine->GetPlayPosition();
    emit positionChanged(at);
    // The timer is single-shot, so each tick arms the next; working from the position just read
    // keeps lateness from adding up.
    m_poll.start(msToNextSecond(at));
}

bool Playback::hasTrack() const
{
    return !m_engine->FileName().isEmpty();
}

double Playback::position() const
{
    return m_engine->GetPlayPosition();
}

void Playback::Play()
{
    if (playActsIn(m_state))
        m_engine->Play();
}

void Playback::Pause()
{
    if (pauseActsIn(m_state))
        m_engine->Pause();
}

void Playback::PlayPause()
{
    if (pauseActsIn(m_state))
        Pause();
    else
        Play();
}

void Playback::Stop()
{
    if (stopActsIn(m_state))
        m_engine->Stop();
}

void Playback::Seek(double seconds)
{
    emit positionChanged(seconds);
    m_engine->Seek(seconds);
    emit seeked(seconds);
}

void Playback::KeyDown(int keyCode, int shift)
{
    m_engine->reportKeyDown(keyCode, shift);
}

std::optional<int> Playback::neighbour(int step) const
{
    const std::optional<int> index = neighbourIndex(m_playlist.count(), m_playlist.currentIndex(), step);
    if (index && *index == m_playlist.currentIndex())
        return std::nullopt;
    return index;
}

void Playback::Next()
{
    playNeighbour(1);
}

void Playback::Previous()
{
    playNeighbour(-1);
}

void Playback::playNeighbour(int step)
{
    const std::optional<int> index = neighbour(step);
    if (!index)
        return;
    try {
        PlayPlaylistEntry(*index);
    } catch (const StepError &e) {
        m_ctx.StandardErrorReport(e.description());
    }
}

void Playback::PlayPlaylistEntry(int index)
{
    // The index is not checked here, so callers must pass a valid one. When a step throws, the
    // later ones are skipped but the entry stays selected.
    m_playlist.setCurrentIndex(index);
    const QString path = m_playlist.item(index);
    m_engine->SetFileName(path);
    m_ctx.ShowTrackTitle(path);
    m_playlist.setCurrentIndex(index);
}

void Playback::setVolume(int hundredthsOfDb)
{
    const int volume = std::clamp(hundredthsOfDb, kQuietest, kLoudest);
    if (volume == m_volume)
        return;
    // Stored before volumeChanged goes out, so that a slot calling back with the same value stops
    // at the test above.
    m_volume = volume;
    if (volume == kQuietest) {
        m_engine->SetMute(true);
    } else {
        m_engine->SetMute(false);
        m_engine->SetVolume(volume);
    }
    emit volumeChanged(volume);
}

void Playback::applyVolume()
{
    m_engine->SetVolume(m_volume);
}

void Playback::setLevel(double level)
{
    if (const std::optional<int> volume = volumeAt(level))
        setVolume(*volume);
}
