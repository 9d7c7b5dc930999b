#pragma once

#include "app/main_window.h"
#include "support/controls_fixture.h"
#include "support/exec_runner.h"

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

// A main window whose help window, about box and the like run their real modal loops.
struct ModalLoopFixture
{
    FakeEngine engine;
    FakePlatform fake;
    ExecRunner runner;
    frmMP3main w;

    ModalLoopFixture()
        : w(&engine, platformWithRunner())
    {}

private:
    Platform platformWithRunner()
    {
        Platform p = fake.platform();
        p.modal = &runner;
        return p;
    }
};
