#pragma once

#include <QObject>

class frmMP3main;

// Opening, loading and saving .m3u playlist files from the window.
class PlaylistFiles : public QObject
{
    Q_OBJECT
public:
    explicit PlaylistFiles(frmMP3main *window);

    void OpenPlaylist();
    void LoadPlaylistFromPath();
    void SavePlaylist();

private:
    frmMP3main *w;
};
