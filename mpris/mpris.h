#pragma once

#include "mpris/mpris_values.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <thread>

class Playback;
class TrackTagReader;
class WindowContext;

// The player on the session bus, for the desktop's media controls and media keys: the
// org.mpris.MediaPlayer2 interfaces at /org/mpris/MediaPlayer2 under the name
// org.mpris.MediaPlayer2.varnola. It drives the player through the playback object, as the
// transport panel, the volume bar and the advance do, and touches no widget.
//
// The bus is reached on a thread of its own once the event loop runs, so start-up never waits on
// it; without a bus the player works as it does anyway, and nothing is said. A bus that goes away
// is looked for again every second, and the name is taken again when it is back; while another
// client holds the name, the player waits in the bus's queue for it.
//
// It is also the context of the adaptors' calls (QDBusContext): they reach the caller's message
// through it.
class Mpris : public QObject, public QDBusContext
{
    Q_OBJECT
public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.varnola";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
    // The error a remote call is answered with while the player cannot take it.
    static constexpr const char *kBusyError = "io.github.varnola.Varnola.Error.Busy";
    static constexpr const char *kCannotOpenError = "io.github.varnola.Varnola.Error.CannotOpen";

    // Queued: on the bus, waiting for another client to free the name.
    enum class BusState { Connecting, Queued, Registered, Unavailable };

    Mpris(WindowContext &context, Playback &playback, QObject *parent = nullptr);
    ~Mpris() override;

    BusState busState() const { return m_busState; }

    // Why a remote call cannot run now, empty when it can: a modal window or a popup menu of the
    // player is open, or another remote call is still under way (an event pump inside it). A call
    // run then would open its own event loop inside theirs.
    QString busyReason() const;

    // The root interface.
    void Raise();
    void Quit(); // as closing the main window does

    // The player interface.
    QString PlaybackStatus() const { return m_status; }
    QVariantMap Metadata() const { return m_metadata; }
    double Volume() const;
    void setVolume(double volume); // the volume bar's position
    qlonglong Position() const;    // microseconds
    // Whether each call would act now.
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    // A local ".mp3" goes to the playlist as a dropped one does, a playlist (".m3u", ".m3u8") is
    // loaded; anything else is ignored. A playlist that cannot be read leaves the current one as
    // it is. answer is called once, before anything that may open a window or pump events, with
    // the reason of a failure or with nothing.
    using Answer = std::function<void(const QString &error)>;
    void OpenUri(const QString &uri, const Answer &answer);

signals:
    void Seeked(qlonglong position);
    void busStateChanged(Mpris::BusState state);

private slots:
    void nameAcquired(const QString &name);
    void nameLost(const QString &name);
    void busDisconnected();

private:
    void connectToBus();
    void busConnected(QDBusConnection bus, const QString &connectionName);
    void requestName();
    void nameRequestAnswered(std::optional<uint> reply);
    void setBusState(BusState state);
    void dropBus();

    void engineStateChanged(int newState);
    void openStateChanged(int newState);
    void trackOpened();
    void trackFailed();
    void tagsRead(const QString &path, const TrackTags &tags);
    void updateMetadata();
    // What the desktop is told is gathered and sent once the event loop has turned, as one
    // PropertiesChanged; while a track is being opened or its tags read (at most kHoldMs) it is
    // held, so a track change is one signal with the final status and the tagged metadata.
    void changed();
    void flush(bool holdOver);
    QVariantMap announcedValues() const;

    WindowContext &m_ctx;
    Playback &m_playback;
    TrackTagReader *m_tagReader;
    std::thread m_connector;
    std::optional<QDBusConnection> m_bus;
    QString m_connectionName;
    bool m_hadBus = false;
    QTimer m_retry;
    BusState m_busState = BusState::Connecting;
    int m_remoteDepth = 0;
    friend class RemoteCall;

    QString m_status;
    MprisTrack m_track;
    int m_lastSerial = 0;
    QVariantMap m_metadata;

    static constexpr int kHoldMs = 1000;
    bool m_starting = false; // the engine is opening a track, and it has not started yet
    bool m_tagsPending = false;
    bool m_flushPosted = false;
    QTimer m_holdLimit;
    QVariantMap m_announced; // what the desktop was last told
};

// Marks a remote call under way, so that one arriving through an event pump inside it waits its
// turn (busyReason).
class RemoteCall
{
public:
    explicit RemoteCall(Mpris *player)
        : m_player(player)
    {
        ++m_player->m_remoteDepth;
    }
    ~RemoteCall() { --m_player->m_remoteDepth; }
    RemoteCall(const RemoteCall &) = delete;
    RemoteCall &operator=(const RemoteCall &) = delete;

private:
    Mpris *m_player;
};
