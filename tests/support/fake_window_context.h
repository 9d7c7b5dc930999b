#pragma once

#include "ui/window_context.h"
#include "support/fake_engine.h"
#include "support/fake_platform.h"
#include "ui/title_display/title_display.h"

#include <QAction>
#include <QStringList>

// A window context without a window, for testing one component. The error report and the busy
// cursor are the real ones, so they land in the fake platform's message boxes and cursor; the
// window's height is a plain value; the title strip's routines go to titleDisplay, which the test
// sets; the "Save Playlist" and "Clear Playlist" items are switched as their owners would switch
// them, when the test names them; the other components' routines are only recorded, by name, in
// the order of the calls.
class FakeWindowContext : public WindowContext
{
public:
    FakeWindowContext(FakeEngine &engine, FakePlatform &platform)
        : WindowContext(&engine, platform.platform())
    {}

    QStringList calls;
    int height = 2625;
    bool panelOpen = false;
    QWidget *dialogWindow = nullptr;
    TitleDisplay *titleDisplay = nullptr;
    QAction *saveItems = nullptr;  // one action for both menus' items
    QAction *clearItems = nullptr; // one action for both menus' items

    int heightTwips() const override { return height; }
    void setHeightTwips(int twips) override { height = twips; }
    QWidget *dialogParent() override { return dialogWindow; }

    void AddToPlaylist() override { calls << QStringLiteral("AddToPlaylist"); }
    void LoadPlaylistFromPath() override { calls << QStringLiteral("LoadPlaylistFromPath"); }
    void setSaveEnabled(bool on) override
    {
        if (saveItems)
            saveItems->setEnabled(on);
    }
    void ShowPlaylistPanel() override
    {
        calls << QStringLiteral("ShowPlaylistPanel");
        panelOpen = true;
    }
    void UpdatePlaylistMenus() override { calls << QStringLiteral("UpdatePlaylistMenus"); }
    void setClearEnabled(bool on) override
    {
        if (clearItems)
            clearItems->setEnabled(on);
    }
    bool playlistPanelOpen() const override { return panelOpen; }
    void ShowHelp() override { calls << QStringLiteral("ShowHelp"); }
    void FileOptions_MouseDown(int button, const QPoint &) override
    {
        calls << QStringLiteral("FileOptions_MouseDown(%1)").arg(button);
    }
    void ShowTrackTitle(const QString &path) override { titleDisplay->ShowTrackTitle(path); }
    void setTitlePointSize(int size) override { titleDisplay->setPointSize(size); }
    // Recorded, and done to the window that stands in for the main one.
    void RaiseWindow() override
    {
        calls << QStringLiteral("RaiseWindow");
        if (dialogWindow) {
            dialogWindow->show();
            dialogWindow->raise();
        }
    }
    void CloseWindow() override
    {
        calls << QStringLiteral("CloseWindow");
        if (dialogWindow)
            dialogWindow->close();
    }
    void startTitleMotion() override { titleDisplay->startMotion(); }
    void stopTitleMotion() override { titleDisplay->stopMotion(); }
};
