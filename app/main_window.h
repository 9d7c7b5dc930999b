#pragma once

#include "ui/main_controls.h"
#include "ui/window_context.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class Browser;
class HelpAbout;
class MediaEngine;
class Mpris;
class Playback;
class Player;
class PlaylistFiles;
class PlaylistPanel;
class ScreenCentring;
class TitleDisplay;
class WindowCloseWatch;

// The main window: creates every control at its place, the two popup menus and the timers, and
// the components that handle them. It is the components' context: it holds the values they share
// and passes each routine one of them calls to the component that owns it.
class frmMP3main : public QWidget, public WindowContext
{
    Q_OBJECT
public:
    frmMP3main(MediaEngine *engine, const Platform &platform, QWidget *parent = nullptr);
    ~frmMP3main() override;

    // The window's classic UI font has no metric-compatible stand-in of its own on Linux: names
    // one, which also spares fontconfig a search through every installed font at start-up. Called
    // before any window is made.
    static void nameFontStandIns();

    // The start-up sequence. False when another instance runs: the caller ends without showing.
    bool Load(const QString &commandLine);

    // For tests; the components are given these at construction.
    const MainControls &controls() const { return m_ui; }
    Playback *playback() const { return m_playback; }
    Player *player() const { return m_player; }
    PlaylistPanel *playlistPanel() const { return m_playlistPanel; }
    PlaylistFiles *playlistFiles() const { return m_playlistFiles; }
    Browser *browser() const { return m_browser; }
    TitleDisplay *titleDisplay() const { return m_titleDisplay; }
    HelpAbout *helpAbout() const { return m_helpAbout; }
    Mpris *mpris() const { return m_mpris; }

    int heightTwips() const override;
    void setHeightTwips(int twips) override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The routines the components call on each other, each passed to the component that owns it.
    QWidget *dialogParent() override { return this; }
    void AddToPlaylist() override;
    void LoadPlaylistFromPath() override;
    void setSaveEnabled(bool on) override;
    void ShowPlaylistPanel() override;
    void UpdatePlaylistMenus() override;
    void setClearEnabled(bool on) override;
    bool playlistPanelOpen() const override;
    void ShowHelp() override;
    void FileOptions_MouseDown(int button, const QPoint &globalPos) override;
    void ShowTrackTitle(const QString &path) override;
    void setTitlePointSize(int size) override;
    void RaiseWindow() override;
    void CloseWindow() override;
    void startTitleMotion() override;
    void stopTitleMotion() override;

    MainControls m_ui;
    std::optional<int> m_heightTwips; // the height set last, exact while the window keeps it
    Playback *m_playback = nullptr;
    Player *m_player = nullptr;
    PlaylistPanel *m_playlistPanel = nullptr;
    PlaylistFiles *m_playlistFiles = nullptr;
    Browser *m_browser = nullptr;
    TitleDisplay *m_titleDisplay = nullptr;
    HelpAbout *m_helpAbout = nullptr;
    Mpris *m_mpris = nullptr;
    std::unique_ptr<WindowCloseWatch> m_closeWatch;
    ScreenCentring *m_centring = nullptr;
};
