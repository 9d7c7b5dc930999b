/*
 * Puts the player on the session bus for the desktop's media controls and turns their calls into
 * playback requests. A worker thread makes the connection and posts it to this object's thread,
 * where the object is registered and the MPRIS name requested. Signals from the engine, the tag
 * reader and the playlist update the status, track and metadata kept here and end in changed(),
 * which posts a flush() that sends what differs from the values last announced. Nothing is
 * announced unless the bus state is Registered, so the order is connect, register, own the name,
 * then announce.
 */
#include "mpris/mpris.h"

#include "ui/window_context.h"
#include "core/paths/paths.h"
#include "engine/media_engine.h"
#include "engine/track_tag_reader.h"
#include "mpris/mpris_player_adaptor.h"
#include "mpris/mpris_root_adaptor.h"
#include "ui/playback/playback.h"
#include "core/paths/path_rules.h"
#include "core/playlist/playlist_model.h"
#include "core/m3u/m3u.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// States other than Playing and Paused count as Stopped. The same texts serve as the internal
// status, which CanPause() and CanSeek() compare.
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
    // Written as a negation so that NaN gives 0 too, as negative values do.
    if (!(seconds > 0))
        return 0;
    // 9.2e12 s is 9.2e18 microseconds, just under the largest qlonglong (about 9.22e18); beyond
    // that llround() could overflow.
    if (seconds >= 9.2e12)
        return std::numeric_limits<qlonglong>::max();
    return static_cast<qlonglong>(std::llround(seconds * 1e6));
}

double seconds(qlonglong microseconds)
{
    return static_cast<double>(microseconds) / 1e6;
}

// Whether a playlist file can be read as Open reads it: a regular file, not too large, that opens.
bool playlistReadable(const QString &path)
{
    QFile file;
    // Only the result is wanted: file closes again as it goes out of scope.
    return m3u::openFile(file, path);
}

const QString kDBusService = QStringLiteral("org.freedesktop.DBus");
const QString kDBusPath = QStringLiteral("/org/freedesktop/DBus");
} // namespace

Mpris::Mpris(WindowContext &context, Playback &playback, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_playback(playback)
    , m_tagReader(new TrackTagReader(this))
    , m_status(statusName(context.engine()->PlayState()))
{
    // The adaptors are children of this object, which is how ExportAdaptors finds them when
    // busConnected() registers it; nothing here deletes them.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);

    MediaEngine *engine = m_ctx.engine();
    connect(engine, &MediaEngine::PlayStateChange, this, [this](int, int state) { engineStateChanged(state); });
    connect(engine, &MediaEngine::OpenStateChange, this, [this](int, int state) { openStateChanged(state); });
    connect(engine, &MediaEngine::NewStream, this, &Mpris::trackOpened);
    connect(engine, &MediaEngine::EngineError, this, &Mpris::trackFailed);
    connect(m_tagReader, &TrackTagReader::tagsRead, this, &Mpris::tagsRead);
    connect(&playback, &Playback::volumeChanged, this, &Mpris::changed);
    connect(&playback, &Playback::seeked, this, [this](double at) {
        // The engine seeks only in a track under way.
        if (m_status != statusName(MediaEngine::Stopped))
            emit Seeked(microseconds(at));
    });
    // Edits of the list can change CanGoNext and CanGoPrevious. Connecting them all costs little:
    // flush() compares values and sends nothing when none differ.
    PlaylistModel *list = &playback.playlist();
    connect(list, &PlaylistModel::rowsInserted, this, &Mpris::changed);
    connect(list, &PlaylistModel::rowsRemoved, this, &Mpris::changed);
    connect(list, &PlaylistModel::rowsMoved, this, &Mpris::changed);
    connect(list, &PlaylistModel::modelReset, this, &Mpris::changed);
    connect(list, &PlaylistModel::Click, this, &Mpris::changed);

    m_holdLimit.setSingleShot(true);
    m_holdLimit.setInterval(kHoldMs);
    // When the hold runs out, the state goes out as it is, even if the track is still starting or
    // its tags have not come.
    connect(&m_holdLimit, &QTimer::timeout, this, [this] { flush(true); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(1000);
    connect(&m_retry, &QTimer::timeout, this, &Mpris::connectToBus);

    // After the window is up: the first turn of the event loop.
    QTimer::singleShot(0, this, &Mpris::connectToBus);
}

Mpris::~Mpris()
{
    // The thread's code uses this object, so it must have ended before the members go. A
    // busConnected() call it has posted by then is dropped with the object.
    if (m_connector.joinable())
        m_connector.join();
    if (!m_bus)
        return;
    m_bus->unregisterObject(QString::fromLatin1(kObjectPath));
    if (m_busState == BusState::Registered || m_busState == BusState::Queued) {
        // Not waited for: the name goes with the connection anyway when the program ends.
        QDBusMessage release = QDBusMessage::createMethodCall(kDBusService, kDBusPath, kDBusService,
                                                              QStringLiteral("ReleaseName"));
        release << QString::fromLatin1(kServiceName);
        m_bus->send(release);
    }
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void Mpris::connectToBus()
{
    // Joinable means an attempt is under way or its busConnected() has not run yet; a second one
    // would overwrite a running std::thread, which ends the program.
    if (m_connector.joinable())
        return;
    // Connecting is a blocking handshake, and may try to start a bus: not on the UI thread. A
    // connection of its own, so that after a lost bus a new one can be made.
    static int connections = 0;
    // connectToBus() hands back an existing connection when the name is already in use, so each
    // attempt gets a new name: varnola-mpris-1, then varnola-mpris-2.
    const QString name = QStringLiteral("varnola-mpris-%1").arg(++connections);
    m_connector = std::thread([this, name] {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        // Queued, so that busConnected() runs on this object's thread. The bus members are touched
        // there alone and need no lock.
        QMetaObject::invokeMethod(this, [this, bus, name] { busConnected(bus, name); }, Qt::QueuedConnection);
    });
}

void Mpris::busConnected(QDBusConnection bus, const QString &connectionName)
{
    // Hardly waits, as posting this call was the last thing the thread did. The join also makes
    // the thread unjoinable, which lets a later connectToBus() start again.
    if (m_connector.joinable())
        m_connector.join();
    if (!bus.isConnected() || !bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        QDBusConnection::disconnectFromBus(connectionName);
        // Retries happen only once a bus has been reached. If the very first attempt fails, the
        // state becomes Unavailable and no further attempt is made.
        if (m_hadBus) {
            m_retry.start(); // the bus went away: look for it again
            return;
        }
        setBusState(BusState::Unavailable);
        return;
    }
    m_bus = bus;
    m_connectionName = connectionName;
    m_hadBus = true;
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), this, SLOT(busDisconnected()));
    // Subscribed before the name is requested, so that a NameAcquired sent right after the request
    // is not missed.
    bus.connect(kDBusService, kDBusPath, kDBusService, QStringLiteral("NameAcquired"), this,
                SLOT(nameAcquired(QString)));
    bus.connect(kDBusService, kDBusPath, kDBusService, QStringLiteral("NameLost"), this, SLOT(nameLost(QString)));
    requestName();
}

void Mpris::requestName()
{
    QDBusMessage request = QDBusMessage::createMethodCall(kDBusService, kDBusPath, kDBusService,
                                                          QStringLiteral("RequestName"));
    // No flags: when another client has the name, wait in the queue for it.
    request << QString::fromLatin1(kServiceName) << uint(0);
    // Asynchronous, so the UI thread does not wait for the bus. The watcher is a child of this
    // object and deletes itself once answered.
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // An error is passed on as no value, which matches none of the reply codes and so ends in
        // the last branch of nameRequestAnswered().
        nameRequestAnswered(reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
    });
}

void Mpris::nameRequestAnswered(std::optional<uint> reply)
{
    // The bus may have been dropped while the answer was on its way.
    if (!m_bus)
        return;
    constexpr uint kPrimaryOwner = 1, kInQueue = 2, kAlreadyOwner = 4;
    if (reply == kPrimaryOwner || reply == kAlreadyOwner) {
        // The bus reports ownership both in this reply and with the NameAcquired signal; whichever
        // comes second finds the state Registered and does nothing.
        nameAcquired(QString::fromLatin1(kServiceName));
    } else if (reply == kInQueue) {
        // A late "in queue" answer must not undo a NameAcquired that has already been handled.
        if (m_busState != BusState::Registered)
            setBusState(BusState::Queued);
    } else {
        // Neither owner nor in the queue, or the call failed: the object is withdrawn and no retry
        // is started.
        dropBus();
        setBusState(BusState::Unavailable);
    }
}

void Mpris::nameAcquired(const QString &name)
{
    // The bus also sends NameAcquired for the connection's own unique name, which must not count
    // as registration.
    if (name != QLatin1String(kServiceName) || m_busState == BusState::Registered)
        return;
    // The desktop learns the state as it is now; changes from here on are announced.
    m_announced = announcedValues();
    setBusState(BusState::Registered);
    // trackOpened() reads no tags while unregistered, so those of a track opened earlier are asked
    // for now.
    if (!m_track.path.isEmpty()) {
        m_tagsPending = true;
        m_tagReader->read(m_track.path);
    }
}

void Mpris::nameLost(const QString &name)
{
    if (name != QLatin1String(kServiceName) || !m_bus)
        return;
    // Set before asking again: while the state is still Registered, nameAcquired() would ignore
    // the name coming back.
    setBusState(BusState::Queued);
    requestName();
}

void Mpris::busDisconnected()
{
    if (!m_bus)
        return;
    dropBus();
    setBusState(BusState::Connecting);
    // The retry timer leads to connectToBus(), which makes a connection under a new name; m_hadBus
    // keeps the attempts going a second apart until one succeeds.
    m_retry.start();
}

void Mpris::dropBus()
{
    if (!m_bus)
        return;
    m_bus->unregisterObject(QString::fromLatin1(kObjectPath));
    // Our own handle goes first: the connection is not closed while a QDBusConnection still refers
    // to it.
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void Mpris::setBusState(BusState state)
{
    m_busState = state;
    emit busStateChanged(state);
}

QString Mpris::busyReason() const
{
    // Checked first, so an open window is the reason given when both apply. An empty text means
    // neither does.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return QStringLiteral("Varnola is busy: one of its windows is waiting for the user.");
    if (m_remoteDepth > 0)
        return QStringLiteral("Varnola is busy with another request.");
    return {};
}

// The keys are the D-Bus property names, since flush() sends them as they stand. Position is left
// out because it moves all the time; jumps are told by Seeked instead.
QVariantMap Mpris::announcedValues() const
{
    return {{QStringLiteral("PlaybackStatus"), m_status},
            {QStringLiteral("Metadata"), m_metadata},
            {QStringLiteral("Volume"), Volume()},
            {QStringLiteral("CanGoNext"), CanGoNext()},
            {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
            {QStringLiteral("CanPlay"), CanPlay()},
            {QStringLiteral("CanPause"), CanPause()},
            {QStringLiteral("CanSeek"), CanSeek()}};
}

void Mpris::changed()
{
    // One posted flush() covers all changes made before it runs: ten rows inserted in one go give
    // at most one signal.
    if (m_busState != BusState::Registered || m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, [this] { flush(false); }, Qt::QueuedConnection);
}

void Mpris::flush(bool holdOver)
{
    // Cleared before any return, or changed() would not post again.
    m_flushPosted = false;
    if (m_busState != BusState::Registered)
        return;
    // While a track starts or its tags are being read, changes are held back so that the desktop
    // gets them together. A running timer is not restarted, so a string of changes cannot put off
    // the limit.
    if ((m_starting || m_tagsPending) && !holdOver) {
        if (!m_holdLimit.isActive())
            m_holdLimit.start();
        return;
    }
    m_holdLimit.stop();
    const QVariantMap now = announcedValues();
    QVariantMap changes;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A value that changed and went back is not sent. If only the volume went from 0.5 to 0.6,
        // changes holds Volume alone.
        if (m_announced.value(it.key()) != it.value())
            changes.insert(it.key(), it.value());
    }
    if (changes.isEmpty())
        return;
    // A new track comes with the status it plays in.
    if (changes.contains(QStringLiteral("Metadata")))
        changes.insert(QStringLiteral("PlaybackStatus"), m_status);
    m_announced = now;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument lists properties named without a value; it is empty because the new values
    // are sent along.
    signal << kPlayerInterface << changes << QStringList();
    m_bus->send(signal);
}

void Mpris::engineStateChanged(int newState)
{
    // Passing states leave the last status standing.
    if (newState != MediaEngine::Stopped && newState != MediaEngine::Paused && newState != MediaEngine::Playing)
        return;
    m_status = statusName(newState);
    // Stopped does not end the start, so a stop reported while a track opens is held back by
    // flush(). Closed or a failure ends it.
    if (newState != MediaEngine::Stopped)
        m_starting = false;
    changed();
}

void Mpris::openStateChanged(int newState)
{
    // From the open until the track plays (or fails, or is stopped) the engine passes through
    // states the desktop need not see.
    if (newState == MediaEngine::Opening)
        m_starting = true;
    else if (newState == MediaEngine::Closed)
        m_starting = false;
    changed();
}

void Mpris::trackOpened()
{
    const QString path = m_ctx.engine()->FileName();
    // A different path gets a new serial and so a new track id, with length and tags emptied.
    // Opening the same file again keeps all of them.
    if (path != m_track.path || m_track.serial == 0) {
        m_track = MprisTrack{++m_lastSerial, path, 0, {}};
        // Tags are read for the desktop only; without a bus nobody asks.
        if (m_busState == BusState::Registered) {
            m_tagsPending = true;
            m_tagReader->read(path);
        }
    }
    // An unknown length does not wipe one already found, for instance from the tags.
    if (const double length = m_ctx.engine()->Duration(); length > 0)
        m_track.seconds = length;
    updateMetadata();
}

void Mpris::trackFailed()
{
    m_starting = false;
    // What is current now is what the engine was asked to play (the entry selected), with
    // nothing of the track before it; or nothing.
    const QString path = m_ctx.engine()->FileName();
    if (path != m_track.path) {
        m_track = path.isEmpty() ? MprisTrack{} : MprisTrack{++m_lastSerial, path, 0, {}};
        // Tags still being read belong to the previous path, and tagsRead() will discard them, so
        // there is nothing left to wait for.
        m_tagsPending = false;
    }
    updateMetadata();
}

void Mpris::tagsRead(const QString &path, const TrackTags &tags)
{
    if (path != m_track.path)
        return; // an earlier track's
    m_tagsPending = false;
    m_track.tags = tags;
    // The engine's length takes precedence; the one from the tags only fills the gap.
    if (m_track.seconds <= 0)
        m_track.seconds = tags.seconds;
    updateMetadata();
}

void Mpris::updateMetadata()
{
    // Rebuilt whole from m_track, so a change to m_track reaches the desktop only after this call.
    m_metadata = mprisMetadata(m_track);
    changed();
}

void Mpris::Raise()
{
    m_ctx.RaiseWindow();
}

void Mpris::Quit()
{
    m_ctx.CloseWindow();
}

double Mpris::Volume() const
{
    return m_playback.level();
}

void Mpris::setVolume(double volume)
{
    // Not announced here: Playback's volumeChanged signal is connected to changed().
    m_playback.setLevel(volume);
}

qlonglong Mpris::Position() const
{
    return microseconds(m_playback.position());
}

bool Mpris::CanGoNext() const
{
    return m_playback.neighbour(1).has_value();
}

bool Mpris::CanGoPrevious() const
{
    return m_playback.neighbour(-1).has_value();
}

bool Mpris::CanPlay() const
{
    // Play starts the engine's track again, goes on after a pause, or (PlayPause) pauses.
    return m_playback.hasTrack();
}

bool Mpris::CanPause() const
{
    // Asks the status kept here, not the engine, so that the answer agrees with the PlaybackStatus
    // announced beside it.
    return m_status != statusName(MediaEngine::Stopped);
}

bool Mpris::CanSeek() const
{
    return m_status != statusName(MediaEngine::Stopped);
}

void Mpris::Next()
{
    m_playback.Next();
}

void Mpris::Previous()
{
    m_playback.Previous();
}

void Mpris::Play()
{
    m_playback.Play();
}

void Mpris::Pause()
{
    m_playback.Pause();
}

void Mpris::PlayPause()
{
    m_playback.PlayPause();
}

void Mpris::Stop()
{
    m_playback.Stop();
}

void Mpris::Seek(qlonglong offset)
{
    if (!CanSeek())
        return;
    // In microseconds; metadata without a length gives 0.
    const qlonglong length = m_metadata.value(QStringLiteral("mpris:length")).toLongLong();
    const SeekTarget target = seekTarget(Position(), offset, length);
    if (target.pastEnd) {
        Next(); // past the end, as the desktop's convention has it
        return;
    }
    m_playback.Seek(seconds(target.position));
}

void Mpris::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    if (!CanSeek() || trackId.path() != mprisTrackId(m_track.serial))
        return; // a request about a track that is no longer the current one
    const qlonglong length = m_metadata.value(QStringLiteral("mpris:length")).toLongLong();
    // No target means the request is ignored, and the position stays as it is.
    if (const std::optional<qlonglong> target = setPositionTarget(position, length))
        m_playback.Seek(seconds(*target));
}

void Mpris::OpenUri(const QString &uri, const Answer &answer)
{
    // A URI that gives no local path becomes an empty one, which passes both branches below and is
    // answered without an error.
    const std::optional<QString> local = paths::pathFromFileUrl(uri.toUtf8());
    const QString path = local.value_or(QString());
    if (!path.isEmpty() && isPlaylistPath(path)) {
        // The user's own Open empties the playlist first; a caller from outside must not be able
        // to wipe it with a name that cannot be read.
        if (!playlistReadable(path)) {
            answer(QStringLiteral("Cannot read the playlist %1.").arg(paths::display(path)));
            return;
        }
        // Answered before loading, so that the caller does not wait for the whole playlist. The
        // path must be set before the load, which takes no argument.
        answer({});
        m_ctx.setPendingPath(path);
        m_ctx.LoadPlaylistFromPath();
        return;
    }
    answer({});
    if (!path.isEmpty() && hasExtension(path, QStringLiteral(".mp3"))) {
        m_ctx.setPendingPath(path);
        m_ctx.AddToPlaylist();
    }
}
