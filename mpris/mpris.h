#pragma once

#include "app/main_controls.h"
#include "mpris/mpris_values.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include <optional>
#include <thread>

class TrackTagReader;
class WindowContext;

// The player on the session bus, for the desktop's media controls and media keys: the
// org.mpris.MediaPlayer2 interfaces at /org/mpris/MediaPlayer2 under the name
// org.mpris.MediaPlayer2.varnola. It drives the player only as its user can: the transport
// panel's buttons and seek bar, the volume bar, and the playlist played as the advance plays it.
//
// The bus is reached on a thread of its own once the event loop runs, so start-up never waits on
// it; without a bus the player works as it does anyway, and nothing is said.
class Mpris : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.varnola";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

    enum class BusState { Connecting, Registered, Unavailable };

    Mpris(WindowContext &context, const MainControls &controls, QObject *parent = nullptr);
    ~Mpris() override;

    BusState busState() const { return m_busState; }

    // The root interface.
    void Raise();
    void Quit(); // as closing the main window does

    // The player interface.
    QString PlaybackStatus() const { return m_status; }
    QVariantMap Metadata() const { return m_metadata; }
    double Volume() const;
    void setVolume(double volume); // moves the volume bar
    qlonglong Position() const;    // microseconds
    bool CanGoNext() const { return m_canGoNext; }
    bool CanGoPrevious() const { return m_canGoNext; }
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    // A local ".mp3" goes to the playlist as a dropped one does, an ".m3u" is loaded; anything
    // else is ignored.
    void OpenUri(const QString &uri);

signals:
    void Seeked(qlonglong position);
    void busStateChanged(Mpris::BusState state);

private:
    void connectToBus();
    void busConnected(QDBusConnection bus);
    void nameRequestAnswered(bool owned);
    void setBusState(BusState state);

    void engineStateChanged(int newState);
    void trackOpened();
    void tagsRead(const QString &path, const TrackTags &tags);
    void updateMetadata();
    void updateCanGoNext();
    void playNeighbour(int step);
    // PropertiesChanged of the player interface.
    void announce(const QString &property, const QVariant &value);

    WindowContext &m_ctx;
    const MainControls m_ui;
    TrackTagReader *m_tagReader;
    std::thread m_connector;
    std::optional<QDBusConnection> m_bus;
    BusState m_busState = BusState::Connecting;

    QString m_status;
    MprisTrack m_track;
    QVariantMap m_metadata;
    double m_volume = 0;
    bool m_canGoNext = false;
};
