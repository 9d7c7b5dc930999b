/*
 * Loading empties the window's pendingPath; opening and saving change nothing.
 */
#include "playlist_files/playlist_files.h"

#include "app/main_window.h"

// The window, as QObject parent, deletes this object.
PlaylistFiles::PlaylistFiles(frmMP3main *window)
    : QObject(window)
    , w(window)
{}

void PlaylistFiles::OpenPlaylist() {}

void PlaylistFiles::LoadPlaylistFromPath()
{
    w->pendingPath.clear();
}

void PlaylistFiles::SavePlaylist() {}
