#pragma once

#include "platform/platform.h"

#include <QString>
#include <QWidget>

#include <array>

class QAction;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

class Browser;
class DirList;
class DriveList;
class FileList;
class HelpAbout;
class MediaEngine;
class Player;
class PlaylistFiles;
class PlaylistModel;
class PlaylistPanel;
class TitleDisplay;
class TransportPanel;

// The main window: creates every control at its place, the two popup menus and the timers, and
// the components that handle them. It holds only the values the components share.
class frmMP3main : public QWidget
{
    Q_OBJECT
public:
    frmMP3main(MediaEngine *engine, const Platform &platform, QWidget *parent = nullptr);
    ~frmMP3main() override;

    // The start-up sequence. False when another instance runs: the caller ends without showing.
    bool Load(const QString &commandLine);

    // Routines other components call.
    void AddToPlaylist();
    void PlayBrowserSelection();
    void ClearPlaylist();
    void UpdatePlaylistMenus();
    void ShowPlaylistPanel();
    void LoadPlaylistFromPath();
    void ShowHelp();
    void ShowAbout();
    bool playlistPanelOpen() const;

    // Normal cursor, then "The following error occured:  " + description (critical, Varnola).
    void StandardErrorReport(const QString &description);
    void setBusy(bool busy);

    MediaEngine *engine() const { return m_engine; }
    const Platform &platform() const { return m_platform; }
    Player *player() const { return m_player; }
    PlaylistPanel *playlistPanel() const { return m_playlistPanel; }
    PlaylistFiles *playlistFiles() const { return m_playlistFiles; }
    Browser *browser() const { return m_browser; }
    TitleDisplay *titleDisplay() const { return m_titleDisplay; }
    HelpAbout *helpAbout() const { return m_helpAbout; }

    // Controls, by their names.
    QFrame *Frame1 = nullptr;
    TransportPanel *MPlayer = nullptr;
    QScrollBar *hsVol = nullptr;
    DriveList *Drive1 = nullptr;
    DirList *Dir1 = nullptr;
    QLabel *lblMP3display = nullptr;
    FileList *File1 = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdPlaylist = nullptr;
    std::array<QToolButton *, 2> cmdSort{};
    QListView *lstPlaylist = nullptr;
    PlaylistModel *playlist = nullptr; // the items lstPlaylist shows
    QTimer *Timer1 = nullptr;
    QTimer *tmrMotion = nullptr;
    QTimer *Timer2 = nullptr;

    // Popup menus. Twin items of the two menus are one shared action.
    QMenu *mnuFileOptions = nullptr;
    QMenu *mnuPlaylist = nullptr;
    QAction *mnuPlay = nullptr;
    QAction *mnuRefresh = nullptr;
    QAction *mnuAdd = nullptr;
    QAction *mnuClear = nullptr; // also mnuClear2
    QAction *mnuClear2 = nullptr;
    QAction *mnuMotion = nullptr; // also mnuMotion2
    QAction *mnuMotion2 = nullptr;
    QAction *mnuOpen = nullptr; // also mnuOpenFromPlaylist
    QAction *mnuOpenFromPlaylist = nullptr;
    QAction *mnuSave = nullptr; // also mnuSaveFromPlaylist
    QAction *mnuSaveFromPlaylist = nullptr;
    QAction *mnuHelp = nullptr; // also mnuHelpFromPlaylist
    QAction *mnuHelpFromPlaylist = nullptr;
    QAction *mnuAbout = nullptr; // also mnuAboutfromPlaylist
    QAction *mnuAboutfromPlaylist = nullptr;
    QAction *mnuPlayfromPlaylist = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuMoveTop = nullptr;
    QAction *mnuMoveBottom = nullptr;

    // Values the components share.
    QString pendingPath;
    QString motionSetting;

    // Height of the window's client area in twips (the panel slide reads and sets it).
    int heightTwips() const;
    void setHeightTwips(int twips);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMenus();

    MediaEngine *m_engine;
    Platform m_platform;
    Player *m_player = nullptr;
    PlaylistPanel *m_playlistPanel = nullptr;
    PlaylistFiles *m_playlistFiles = nullptr;
    Browser *m_browser = nullptr;
    TitleDisplay *m_titleDisplay = nullptr;
    HelpAbout *m_helpAbout = nullptr;
};
