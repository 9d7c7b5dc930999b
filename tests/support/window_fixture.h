#pragma once

#include "app/main_window.h"
#include "support/controls_fixture.h"

#include <memory>

// A main window on the fake engine and platform.
struct WindowFixture : ControlsFixture
{
    std::unique_ptr<frmMP3main> w;

    explicit WindowFixture(const QStringList &files = {})
        : ControlsFixture(files)
        , w(std::make_unique<frmMP3main>(&engine, fake.platform()))
    {
        ui = &w->controls();
        top = w.get();
    }
};
