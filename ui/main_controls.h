#pragma once

#include "ui/browser/browser_controls.h"
#include "ui/help_about/help_about_controls.h"
#include "ui/playlist/playlist_panel_controls.h"
#include "ui/playlist_files/playlist_files_controls.h"
#include "ui/player/player_controls.h"
#include "ui/title_display/title_display_controls.h"

#include <array>

class DirList;
class DriveList;
class FileList;
class PlaylistModel;
class PlaylistView;
class QAction;
class QPalette;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class QWidget;
class TransportPanel;

// The main window's controls, timers and popup-menu items by their names. The window owns them
// and hands each component the part it owns.
struct MainControls
{
    QFrame *Frame1 = nullptr;              // holds every control below
    TransportPanel *MPlayer = nullptr;     // the engine's play, pause, stop and seek panel
    QScrollBar *hsVol = nullptr;           // the volume, -2500 (muted) to 0
    DriveList *Drive1 = nullptr;           // the browser's drives
    DirList *Dir1 = nullptr;               // the browser's folders
    FileList *File1 = nullptr;             // the "*.mp3" files of Dir1's folder
    QLabel *lblMP3display = nullptr;       // the title strip: the current track's title
    QPushButton *cmdHelp = nullptr;        // "?": opens the help window
    QPushButton *cmdPlaylist = nullptr;    // "View Playlist" / "Hide Playlist": slides the panel
    std::array<QToolButton *, 2> cmdSort{}; // moves the selected track up (0) or down (1)
    PlaylistView *lstPlaylist = nullptr;   // the playlist panel's list; shows playlist
    PlaylistModel *playlist = nullptr;     // the playlist itself: track paths in play order
    QTimer *Timer1 = nullptr;              // 300 ms after a stop: the automatic advance
    QTimer *tmrMotion = nullptr;           // 300 ms: one step of the title's pulse
    QTimer *Timer2 = nullptr;              // 100 ms after a "Help" menu choice: opens help

    // The two popup menus. Twin items of the two are one shared action, so both names point to it.
    QMenu *mnuFileOptions = nullptr;       // right click on the browser lists or the title strip
    QMenu *mnuPlaylist = nullptr;          // right click on the playlist
    QAction *mnuPlay = nullptr;            // plays the browser's file without touching the playlist
    QAction *mnuRefresh = nullptr;         // reads the file list's folder again
    QAction *mnuAdd = nullptr;             // adds the browser's selected files to the playlist
    QAction *mnuClear = nullptr;           // "Clear Playlist"; also mnuClear2
    QAction *mnuClear2 = nullptr;          // the same action as mnuClear
    QAction *mnuMotion = nullptr;          // "Animated Title", checkable; also mnuMotion2
    QAction *mnuMotion2 = nullptr;         // the same action as mnuMotion
    QAction *mnuOpen = nullptr;            // "Open Playlist"; also mnuOpenFromPlaylist
    QAction *mnuOpenFromPlaylist = nullptr; // the same action as mnuOpen
    QAction *mnuSave = nullptr;            // "Save Playlist"; also mnuSaveFromPlaylist
    QAction *mnuSaveFromPlaylist = nullptr; // the same action as mnuSave
    QAction *mnuHelp = nullptr;            // "Help"; also mnuHelpFromPlaylist
    QAction *mnuHelpFromPlaylist = nullptr; // the same action as mnuHelp
    QAction *mnuAbout = nullptr;           // "About"; also mnuAboutfromPlaylist
    QAction *mnuAboutfromPlaylist = nullptr; // the same action as mnuAbout
    QAction *mnuPlayfromPlaylist = nullptr; // plays the selected playlist track
    QAction *mnuDelete = nullptr;          // removes the selected playlist track
    QAction *mnuMoveTop = nullptr;         // moves the selected playlist track to the top
    QAction *mnuMoveBottom = nullptr;      // moves the selected playlist track to the bottom

    PlayerControls playerControls() const;
    BrowserControls browserControls() const;
    PlaylistPanelControls playlistPanelControls() const;
    PlaylistFilesControls playlistFilesControls() const;
    TitleDisplayControls titleDisplayControls() const;
    HelpAboutControls helpAboutControls() const;
};

// Creates every control at its place in window (inside Frame1), the timers and both popup menus,
// all owned by window. The transport panel is not yet bound to an engine.
MainControls createMainControls(QWidget *window);

// The strip, the playlist and the browser lists in their classic light-on-dark colours, taken
// from theme where its colours keep the designed contrast. Called again when the theme changes.
void applyClassicColours(const MainControls &controls, const QPalette &theme);
