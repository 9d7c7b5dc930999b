#include "mpris/mpris_player_adaptor.h"

#include "mpris/mpris.h"

MprisPlayerAdaptor::MprisPlayerAdaptor(Mpris *player)
    : QDBusAbstractAdaptor(player)
    , m_player(player)
{
    connect(player, &Mpris::Seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::PlaybackStatus() const { return m_player->PlaybackStatus(); }
QVariantMap MprisPlayerAdaptor::Metadata() const { return m_player->Metadata(); }
double MprisPlayerAdaptor::Volume() const { return m_player->Volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { m_player->setVolume(volume); }
qlonglong MprisPlayerAdaptor::Position() const { return m_player->Position(); }
bool MprisPlayerAdaptor::CanGoNext() const { return m_player->CanGoNext(); }
bool MprisPlayerAdaptor::CanGoPrevious() const { return m_player->CanGoPrevious(); }

// Each call is answered at once and carried out from the event loop, so that a message box it
// may open never holds up the caller's reply.
void MprisPlayerAdaptor::Next() { later(&Mpris::Next); }
void MprisPlayerAdaptor::Previous() { later(&Mpris::Previous); }
void MprisPlayerAdaptor::Pause() { later(&Mpris::Pause); }
void MprisPlayerAdaptor::PlayPause() { later(&Mpris::PlayPause); }
void MprisPlayerAdaptor::Stop() { later(&Mpris::Stop); }
void MprisPlayerAdaptor::Play() { later(&Mpris::Play); }

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    QMetaObject::invokeMethod(m_player, [player = m_player, Offset] { player->Seek(Offset); }, Qt::QueuedConnection);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    QMetaObject::invokeMethod(
        m_player, [player = m_player, TrackId, Position] { player->SetPosition(TrackId, Position); },
        Qt::QueuedConnection);
}

void MprisPlayerAdaptor::OpenUri(const QString &Uri)
{
    QMetaObject::invokeMethod(m_player, [player = m_player, Uri] { player->OpenUri(Uri); }, Qt::QueuedConnection);
}

void MprisPlayerAdaptor::later(void (Mpris::*method)())
{
    QMetaObject::invokeMethod(m_player, method, Qt::QueuedConnection);
}
