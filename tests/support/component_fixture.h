#pragma once

#include "platform/twips.h"
#include "support/controls_fixture.h"
#include "support/fake_window_context.h"
#include "ui/title_display/title_display.h"

#include <QWidget>

// The main window's controls in a plain widget, on a fake context, with the real title display
// on its own controls: a derived fixture adds the one component under test as a member after
// these, on its own part of the controls. The popups hold items of several components, so every
// control is made, as the window makes them.
struct ComponentFixture : ControlsFixture
{
    QWidget window; // stands in for the main window, as large as it is with the playlist open
    MainControls controls;
    FakeWindowContext ctx;
    TitleDisplay title;

    explicit ComponentFixture(const QStringList &files = {})
        : ControlsFixture(files)
        , controls(createMainControls(&window))
        , ctx(engine, fake)
        , title(ctx, controls.titleDisplayControls())
    {
        ui = &controls;
        top = &window;
        ctx.titleDisplay = &title;
        ctx.saveItems = controls.mnuSave;
        ctx.clearItems = controls.mnuClear;
        ctx.dialogWindow = &window;
        window.resize(twips::toPixels(7080), twips::toPixels(2625 + 1230));
    }
};
