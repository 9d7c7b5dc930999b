#pragma once

#include <array>

class PlaylistModel;
class PlaylistView;
class QAction;
class QMenu;
class QPushButton;
class QToolButton;

// What the playlist panel owns: the list, its buttons and its popup, and the "Clear Playlist"
// items of both popups.
struct PlaylistPanelControls
{
    PlaylistModel *playlist = nullptr;      // the playlist itself, which the panel shows and edits
    PlaylistView *lstPlaylist = nullptr;    // the panel's list
    QPushButton *cmdPlaylist = nullptr;     // "View Playlist" / "Hide Playlist"
    std::array<QToolButton *, 2> cmdSort{}; // moves the selected track up (0) or down (1)
    QMenu *mnuPlaylist = nullptr;           // right click on the playlist
    QAction *mnuPlayfromPlaylist = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuMoveTop = nullptr;
    QAction *mnuMoveBottom = nullptr;
    QAction *mnuClear = nullptr;            // one action with mnuClear2
    QAction *mnuClear2 = nullptr;
};
