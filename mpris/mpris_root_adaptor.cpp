/*
 * Answers the desktop's root interface: the properties return fixed values, while Raise and Quit
 * are passed on to the player object, which is also this adaptor's parent.
 */
#include "mpris/mpris_root_adaptor.h"

#include "core/names/names.h"
#include "mpris/mpris.h"

MprisRootAdaptor::MprisRootAdaptor(Mpris *player)
    : QDBusAbstractAdaptor(player)
    , m_player(player)
{
}

QString MprisRootAdaptor::Identity() const
{
    return kProgramName;
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return QStringLiteral("varnola");
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const
{
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const
{
    // As the desktop entry lists them.
    return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-mpegurl"), QStringLiteral("audio/mpegurl")};
}

// Carried out after the reply, as the player interface's calls are.
void MprisRootAdaptor::Raise()
{
    // A queued call still waiting when the player is destroyed is dropped, so it cannot reach a
    // dead object.
    QMetaObject::invokeMethod(m_player, &Mpris::Raise, Qt::QueuedConnection);
}

void MprisRootAdaptor::Quit()
{
    QMetaObject::invokeMethod(m_player, &Mpris::Quit, Qt::QueuedConnection);
}
