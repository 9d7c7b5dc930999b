#pragma once

class PlaylistModel;
class QAction;

// What the playlist files commands own: the "Open Playlist" and "Save Playlist" items of both
// popups, and the playlist they fill and write.
struct PlaylistFilesControls
{
    PlaylistModel *playlist = nullptr;
    QAction *mnuOpen = nullptr;             // one action with mnuOpenFromPlaylist
    QAction *mnuOpenFromPlaylist = nullptr;
    QAction *mnuSave = nullptr;             // one action with mnuSaveFromPlaylist
    QAction *mnuSaveFromPlaylist = nullptr;
};
