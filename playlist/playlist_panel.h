#pragma once

#include <QObject>

class frmMP3main;

// The playlist panel: its slide, the list's input, its popup menu and the playlist edits.
class PlaylistPanel : public QObject
{
    Q_OBJECT
public:
    explicit PlaylistPanel(frmMP3main *window);

    bool isOpen() const;
    void ShowPlaylistPanel();
    void HidePlaylistPanel();
    void ClearPlaylist();
    void UpdatePlaylistMenus();

private:
    frmMP3main *w;
};
