#include "mpris/mpris.h"

#include "app/window_context.h"
#include "core/paths.h"
#include "core/step_error.h"
#include "engine/media_engine.h"
#include "engine/track_tag_reader.h"
#include "engine/transport_panel.h"
#include "mpris/mpris_player_adaptor.h"
#include "mpris/mpris_root_adaptor.h"
#include "player/advance.h"
#include "player/path_rules.h"
#include "playlist/playlist_model.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFrame>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <cmath>

namespace {
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

QString statusName(int state)
{
    switch (state) {
    case MediaEngine::Playing:
        return QStringLiteral("Playing");
    case MediaEngine::Paused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

qlonglong microseconds(double seconds)
{
    return static_cast<qlonglong>(std::llround(seconds * 1e6));
}
} // namespace

Mpris::Mpris(WindowContext &context, const MainControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ui(controls)
    , m_tagReader(new TrackTagReader(this))
    , m_status(statusName(context.engine()->PlayState()))
    , m_volume(Volume())
{
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);

    MediaEngine *engine = m_ctx.engine();
    connect(engine, &MediaEngine::PlayStateChange, this, [this](int, int state) { engineStateChanged(state); });
    connect(engine, &MediaEngine::NewStream, this, &Mpris::trackOpened);
    connect(m_tagReader, &TrackTagReader::tagsRead, this, &Mpris::tagsRead);
    connect(m_ui.hsVol, &QScrollBar::valueChanged, this, [this] {
        const double volume = Volume();
        if (volume != m_volume) {
            m_volume = volume;
            announce(QStringLiteral("Volume"), volume);
        }
    });
    connect(m_ui.MPlayer, &TransportPanel::seekRequested, this, [this](double seconds) {
        // The engine seeks only in a track under way.
        if (m_status != statusName(MediaEngine::Stopped))
            emit Seeked(microseconds(seconds));
    });
    PlaylistModel *list = m_ui.playlist;
    connect(list, &PlaylistModel::rowsInserted, this, &Mpris::updateCanGoNext);
    connect(list, &PlaylistModel::rowsRemoved, this, &Mpris::updateCanGoNext);
    connect(list, &PlaylistModel::modelReset, this, &Mpris::updateCanGoNext);
    m_canGoNext = list->count() > 0;

    // After the window is up: the first turn of the event loop.
    QTimer::singleShot(0, this, &Mpris::connectToBus);
}

Mpris::~Mpris()
{
    if (m_connector.joinable())
        m_connector.join();
    if (!m_bus)
        return;
    m_bus->unregisterObject(QString::fromLatin1(kObjectPath));
    if (m_busState == BusState::Registered) {
        // Not waited for: the name goes with the connection anyway when the program ends.
        QDBusMessage release = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
        release << QString::fromLatin1(kServiceName);
        m_bus->send(release);
    }
}

void Mpris::connectToBus()
{
    // Connecting is a blocking handshake, and may try to start a bus: not on the UI thread.
    m_connector = std::thread([this] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QMetaObject::invokeMethod(this, [this, bus] { busConnected(bus); }, Qt::QueuedConnection);
    });
}

void Mpris::busConnected(QDBusConnection bus)
{
    if (m_connector.joinable())
        m_connector.join();
    if (!bus.isConnected()) {
        setBusState(BusState::Unavailable);
        return;
    }
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        setBusState(BusState::Unavailable);
        return;
    }
    m_bus = bus;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    constexpr uint kDoNotQueue = 4;
    request << QString::fromLatin1(kServiceName) << kDoNotQueue;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        constexpr uint kPrimaryOwner = 1, kAlreadyOwner = 4;
        nameRequestAnswered(!reply.isError() && (reply.value() == kPrimaryOwner || reply.value() == kAlreadyOwner));
    });
}

void Mpris::nameRequestAnswered(bool owned)
{
    if (!owned) {
        // Another player has the name: stay off the bus.
        m_bus->unregisterObject(QString::fromLatin1(kObjectPath));
        m_bus.reset();
        setBusState(BusState::Unavailable);
        return;
    }
    setBusState(BusState::Registered);
    if (!m_track.path.isEmpty())
        m_tagReader->read(m_track.path);
}

void Mpris::setBusState(BusState state)
{
    m_busState = state;
    emit busStateChanged(state);
}

void Mpris::announce(const QString &property, const QVariant &value)
{
    if (m_busState != BusState::Registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << QVariantMap{{property, value}} << QStringList();
    m_bus->send(signal);
}

void Mpris::engineStateChanged(int newState)
{
    if (newState != MediaEngine::Stopped && newState != MediaEngine::Paused && newState != MediaEngine::Playing)
        return;
    const QString status = statusName(newState);
    if (status == m_status)
        return;
    m_status = status;
    announce(QStringLiteral("PlaybackStatus"), status);
}

void Mpris::trackOpened()
{
    const QString path = m_ctx.engine()->FileName();
    if (path != m_track.path || m_track.serial == 0) {
        m_track = MprisTrack{m_track.serial + 1, path, 0, {}};
        // Tags are read for the desktop only; without a bus nobody asks.
        if (m_busState == BusState::Registered)
            m_tagReader->read(path);
    }
    if (const double seconds = m_ctx.engine()->Duration(); seconds > 0)
        m_track.seconds = seconds;
    updateMetadata();
}

void Mpris::tagsRead(const QString &path, const TrackTags &tags)
{
    if (path != m_track.path)
        return; // an earlier track's
    m_track.tags = tags;
    if (m_track.seconds <= 0)
        m_track.seconds = tags.seconds;
    updateMetadata();
}

void Mpris::updateMetadata()
{
    const QVariantMap metadata = mprisMetadata(m_track);
    if (metadata == m_metadata)
        return;
    m_metadata = metadata;
    announce(QStringLiteral("Metadata"), metadata);
}

void Mpris::updateCanGoNext()
{
    const bool can = m_ui.playlist->count() > 0;
    if (can == m_canGoNext)
        return;
    m_canGoNext = can;
    announce(QStringLiteral("CanGoNext"), can);
    announce(QStringLiteral("CanGoPrevious"), can);
}

void Mpris::Raise()
{
    QWidget *window = m_ui.Frame1->window();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void Mpris::Quit()
{
    m_ui.Frame1->window()->close();
}

double Mpris::Volume() const
{
    return mprisVolumeFromBar(m_ui.hsVol->value(), m_ui.hsVol->minimum());
}

void Mpris::setVolume(double volume)
{
    if (const std::optional<int> value = barFromMprisVolume(volume, m_ui.hsVol->minimum(), m_ui.hsVol->maximum()))
        m_ui.hsVol->setValue(*value); // the bar's own handler mutes or sets the engine's volume
}

qlonglong Mpris::Position() const
{
    return microseconds(m_ctx.engine()->GetPlayPosition());
}

void Mpris::Next()
{
    playNeighbour(1);
}

void Mpris::Previous()
{
    playNeighbour(-1);
}

void Mpris::playNeighbour(int step)
{
    PlaylistModel *list = m_ui.playlist;
    const std::optional<int> index = neighbourIndex(list->count(), list->currentIndex(), step);
    if (!index)
        return;
    try {
        PlayPlaylistEntry(m_ctx, *list, *index);
    } catch (const StepError &e) {
        m_ctx.StandardErrorReport(e.description());
    }
}

// The transport panel's buttons: what they would do now, or nothing where they are disabled.
void Mpris::Play()
{
    m_ui.MPlayer->playButton()->click();
}

void Mpris::Pause()
{
    m_ui.MPlayer->pauseButton()->click();
}

void Mpris::PlayPause()
{
    if (m_ui.MPlayer->pauseButton()->isEnabled())
        m_ui.MPlayer->pauseButton()->click();
    else
        m_ui.MPlayer->playButton()->click();
}

void Mpris::Stop()
{
    m_ui.MPlayer->stopButton()->click();
}

void Mpris::Seek(qlonglong offset)
{
    if (m_status == statusName(MediaEngine::Stopped))
        return;
    const qlonglong length = m_metadata.value(QStringLiteral("mpris:length")).toLongLong();
    const qlonglong target = std::max<qlonglong>(0, Position() + offset);
    if (length > 0 && target > length) {
        Next(); // past the end, as the desktop's convention has it
        return;
    }
    m_ui.MPlayer->seekTo(static_cast<double>(target) / 1e6);
}

void Mpris::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    if (m_status == statusName(MediaEngine::Stopped) || trackId.path() != mprisTrackId(m_track.serial))
        return; // a request about a track that is no longer the current one
    const qlonglong length = m_metadata.value(QStringLiteral("mpris:length")).toLongLong();
    if (position < 0 || (length > 0 && position > length))
        return;
    m_ui.MPlayer->seekTo(static_cast<double>(position) / 1e6);
}

void Mpris::OpenUri(const QString &uri)
{
    const std::optional<QString> local = paths::pathFromFileUrl(uri.toUtf8());
    if (!local || local->isEmpty())
        return;
    const QString &path = *local;
    if (hasExtension(path, QStringLiteral(".m3u"))) {
        m_ctx.setPendingPath(path);
        m_ctx.LoadPlaylistFromPath();
    } else if (hasExtension(path, QStringLiteral(".mp3"))) {
        m_ctx.setPendingPath(path);
        m_ctx.AddToPlaylist();
    }
}
