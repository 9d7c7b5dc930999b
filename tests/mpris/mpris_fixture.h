#pragma once

#include "ui/transport/transport_panel.h"
#include "mpris/mpris.h"
#include "ui/player/player.h"
#include "support/component_fixture.h"

#include <QTest>

// The bus component on the window's controls and a fake context, with the player, whose volume
// bar handler is what a volume set from the bus relies on, and the transport panel bound to the
// fake engine, as the window binds it.
struct MprisFixture : ComponentFixture
{
    Player player{ctx, controls};
    Mpris mpris{ctx, controls};

    explicit MprisFixture(const QStringList &files = {})
        : ComponentFixture(files)
    {
        controls.MPlayer->bindTo(&engine);
    }

    // True once the component has settled: on the bus, or knowing there is none.
    bool settled(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([this] { return mpris.busState() != Mpris::BusState::Connecting; }, timeoutMs);
    }
};
