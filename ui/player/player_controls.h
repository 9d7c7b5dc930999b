#pragma once

class DirList;
class FileList;
class PlaylistModel;
class QAction;
class QScrollBar;
class QTimer;

// The controls the player works: its own (the volume bar, the advance timer, "Play Selection",
// "Add To Playlist"), the browser's lists it plays from, and the playlist the tracks go to.
struct PlayerControls
{
    QScrollBar *hsVol = nullptr;       // the volume, -2500 (muted) to 0
    QTimer *Timer1 = nullptr;          // 300 ms after a stop: the automatic advance
    QAction *mnuPlay = nullptr;        // plays the browser's file without touching the playlist
    QAction *mnuAdd = nullptr;         // adds the browser's selected files to the playlist
    FileList *File1 = nullptr;         // the browser's files: double-click and Enter play
    DirList *Dir1 = nullptr;           // the browser's folder, for the paths of its files
    PlaylistModel *playlist = nullptr; // the playlist the tracks go to
};
