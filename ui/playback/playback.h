#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

class MediaEngine;
class PlaylistModel;
class WindowContext;

// What the transport means: play, pause, stop, seek, the next and previous playlist entry and the
// volume. It drives the engine and tells the transport panel, the player and the desktop's remote
// control what to show. It holds no widget, so each of them, and a test, calls it alike.
class Playback : public QObject
{
    Q_OBJECT
public:
    // The volume in hundredths of a decibel, as the volume bar holds it; at the quietest end the
    // sound is muted.
    static constexpr int kQuietest = -2500;
    static constexpr int kLoudest = 0;
    static constexpr int kStartVolume = -1250;

    // Whether Play, Pause and Stop act in a play state: what the panel's buttons allow.
    static bool playActsIn(int state);
    static bool pauseActsIn(int state);
    static bool stopActsIn(int state);

    // The desktop's level is the volume bar's position: 0 at its muted left end, 1 at its right
    // end, in even steps, so that an applet's slider and the window's bar stand alike.
    static double levelOf(int volume);
    // The nearest whole volume for a level, held at the ends: the inverse of levelOf, so that
    // reading back a volume gives it again. Nothing for NaN.
    static std::optional<int> volumeAt(double level);

    Playback(WindowContext &context, PlaylistModel &playlist, QObject *parent = nullptr);

    PlaylistModel &playlist() const { return m_playlist; }

    // The play state the engine reported last (Stopped before any).
    int playState() const { return m_state; }
    // Whether the engine has a track that Play starts again.
    bool hasTrack() const;
    // Seconds played of the engine's track; 0 when stopped or nothing is open.
    double position() const;

    // Each does what the panel's button does now, or nothing where it is disabled.
    void Play();
    void Pause();
    void PlayPause(); // Pause while playing, else Play
    void Stop();
    // The engine goes to seconds; the position shown goes there first.
    void Seek(double seconds);
    // A key pressed in the transport panel, reported as the engine's own.
    void KeyDown(int keyCode, int shift);

    // The entry step places after the current one (1: next, -1: previous), wrapping at both ends;
    // nothing for an empty playlist or when that is the current entry already (it would only
    // start again).
    std::optional<int> neighbour(int step) const;
    // Play the neighbour entry; a failed step gets the standard error report.
    void Next();
    void Previous();
    // Plays a playlist entry as the automatic advance does: selects it, hands it to the engine and
    // shows its title. Throws StepError when a step fails.
    void PlayPlaylistEntry(int index);

    int volume() const { return m_volume; }
    bool muted() const { return m_volume == kQuietest; }
    // At the quietest end only mutes (the engine keeps its level); else unmutes, then sets the
    // volume. Held to the range; a value it already has changes nothing.
    void setVolume(int hundredthsOfDb);
    // The engine's volume set to this one again, at each start of playback; the mute is left.
    void applyVolume();
    double level() const { return levelOf(m_volume); }
    void setLevel(double level); // NaN changes nothing

    // Reads the engine's position; runs only while the engine plays.
    QTimer *positionPoll() { return &m_poll; }

signals:
    void playStateChanged(int state);
    void durationChanged(double seconds); // 0 when unknown
    void positionChanged(double seconds);
    void seeked(double seconds);
    void volumeChanged(int hundredthsOfDb);

private:
    void playNeighbour(int step);
    void pollPosition();

    WindowContext &m_ctx;
    MediaEngine *m_engine;
    PlaylistModel &m_playlist;
    int m_state;
    int m_volume = kStartVolume;
    QTimer m_poll;
};
