#pragma once

#include "ui/transport/transport_panel.h"
#include "mpris/mpris.h"
#include "ui/playback/playback.h"
#include "ui/player/player.h"
#include "support/component_fixture.h"

#include <QTest>

// The bus component on the playback object and a fake context, with the player, whose volume bar
// shows a volume set from the bus, and the transport panel bound to the playback object, as the
// window binds them.
struct MprisFixture : ComponentFixture
{
    Playback playback{ctx, *controls.playlist};
    Player player{ctx, playback, controls.playerControls()};
    Mpris mpris{ctx, playback};

    explicit MprisFixture(const QStringList &files = {})
        : ComponentFixture(files)
    {
        controls.MPlayer->bindTo(playback);
    }

    // True once the component has settled: on the bus, or knowing there is none.
    bool settled(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([this] { return mpris.busState() != Mpris::BusState::Connecting; }, timeoutMs);
    }
};
