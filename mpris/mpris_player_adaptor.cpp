/*
 * Carries the calls, property reads and signal of the bus's player interface over to the one Mpris
 * object that does the work. Property reads and volume changes go straight through. Transport
 * calls pass through remote(), which refuses them while the player is busy and otherwise replies
 * first and acts second. OpenUri makes the same busy check but replies later, from a callback,
 * because its reply carries the outcome.
 */
#include "mpris/mpris_player_adaptor.h"

#include "mpris/mpris.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

MprisPlayerAdaptor::MprisPlayerAdaptor(Mpris *player)
    : QDBusAbstractAdaptor(player)
    , m_player(player)
{
    // QtDBus puts an adaptor's own signals on the bus, so the player's signal is repeated here as
    // this object's.
    connect(player, &Mpris::Seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::PlaybackStatus() const { return m_player->PlaybackStatus(); }
QVariantMap MprisPlayerAdaptor::Metadata() const { return m_player->Metadata(); }
double MprisPlayerAdaptor::Volume() const { return m_player->Volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { m_player->setVolume(volume); }
qlonglong MprisPlayerAdaptor::Position() const { return m_player->Position(); }
bool MprisPlayerAdaptor::CanGoNext() const { return m_player->CanGoNext(); }
bool MprisPlayerAdaptor::CanGoPrevious() const { return m_player->CanGoPrevious(); }
bool MprisPlayerAdaptor::CanPlay() const { return m_player->CanPlay(); }
bool MprisPlayerAdaptor::CanPause() const { return m_player->CanPause(); }
bool MprisPlayerAdaptor::CanSeek() const { return m_player->CanSeek(); }

template <typename Call>
void MprisPlayerAdaptor::remote(Call call)
{
    Mpris *player = m_player;
    // Qt gives the adaptor's calls the context of the object it adapts.
    const bool fromBus = player->calledFromDBus();
    // Asked before RemoteCall raises the depth, since the call would otherwise count itself as the
    // one under way and be refused.
    if (const QString why = player->busyReason(); !why.isEmpty()) {
        if (fromBus)
            player->sendErrorReply(QString::fromLatin1(Mpris::kBusyError), why);
        return;
    }
    if (fromBus) {
        // Without this QtDBus would send a reply of its own when the slot returns, a second one
        // after that sent below.
        player->setDelayedReply(true);
        player->connection().send(player->message().createReply());
    }
    const RemoteCall running(player);
    call(player);
}

void MprisPlayerAdaptor::Next() { remote([](Mpris *p) { p->Next(); }); }
void MprisPlayerAdaptor::Previous() { remote([](Mpris *p) { p->Previous(); }); }
void MprisPlayerAdaptor::Pause() { remote([](Mpris *p) { p->Pause(); }); }
void MprisPlayerAdaptor::PlayPause() { remote([](Mpris *p) { p->PlayPause(); }); }
void MprisPlayerAdaptor::Stop() { remote([](Mpris *p) { p->Stop(); }); }
void MprisPlayerAdaptor::Play() { remote([](Mpris *p) { p->Play(); }); }

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    remote([Offset](Mpris *p) { p->Seek(Offset); });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    remote([&TrackId, Position](Mpris *p) { p->SetPosition(TrackId, Position); });
}

void MprisPlayerAdaptor::OpenUri(const QString &Uri)
{
    Mpris *player = m_player;
    if (const QString why = player->busyReason(); !why.isEmpty()) {
        if (player->calledFromDBus())
            player->sendErrorReply(QString::fromLatin1(Mpris::kBusyError), why);
        return;
    }
    // Answered with the outcome of the check that comes before anything is changed.
    std::optional<QDBusMessage> call;
    // The message and connection are copied while this call's context is current, as the callback
    // needs them later. Both stay empty for a call from inside the program, which then gets no
    // answer.
    std::optional<QDBusConnection> bus;
    if (player->calledFromDBus()) {
        player->setDelayedReply(true);
        call = player->message();
        bus = player->connection();
    }
    const RemoteCall running(player);
    bool answered = false;
    // The callback refers to locals of this function, so it must not be kept or called once
    // OpenUri has returned. The flag lets only the first answer out.
    player->OpenUri(Uri, [&](const QString &error) {
        if (answered || !call)
            return;
        answered = true;
        bus->send(error.isEmpty() ? call->createReply()
                                                  : call->createErrorReply(QString::fromLatin1(Mpris::kCannotOpenError), error));
    });
}
