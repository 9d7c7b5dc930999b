#pragma once

#include <QObject>

class DirList;
struct MainControls;
class FileList;
class Playback;
class PlaylistModel;
class QAction;
class QScrollBar;
class QTimer;
class WindowContext;

// The controls the player works: its own (the volume bar, the advance timer, "Play Selection",
// "Add To Playlist") and those of others it reads or switches.
struct PlayerControls
{
    QScrollBar *hsVol = nullptr;       // the volume, -2500 (muted) to 0
    QTimer *Timer1 = nullptr;          // 300 ms after a stop: the automatic advance
    QAction *mnuPlay = nullptr;        // plays the browser's file without touching the playlist
    QAction *mnuAdd = nullptr;         // adds the browser's selected files to the playlist
    FileList *File1 = nullptr;         // the browser's files: double-click and Enter play
    DirList *Dir1 = nullptr;           // the browser's folder, for the paths of its files
    PlaylistModel *playlist = nullptr; // the playlist the tracks go to
    QTimer *tmrMotion = nullptr;       // the title display's pulse, switched with the play state
    QAction *mnuSave = nullptr;        // "Save Playlist", enabled once tracks are added
    QAction *mnuClear = nullptr;       // "Clear Playlist", enabled by Play Selection
};

// The player's part of the window's controls.
PlayerControls playerControls(const MainControls &all);

// Brings tracks to the playlist and the engine, and follows the engine: automatic advance,
// cursor, volume. What the transport and the volume mean is the playback object's.
class Player : public QObject
{
    Q_OBJECT
public:
    Player(WindowContext &context, Playback &playback, const PlayerControls &controls, QObject *parent = nullptr);

    void AddToPlaylist();
    void PlayBrowserSelection();
    void mnuPlay_Click();
    void File1_DblClick();
    void File1_KeyDown(int keyCode, int shift);

    void MPlayer_EndOfStream(int result);
    void MPlayer_NewStream();
    void MPlayer_PlayStateChange(int oldState, int newState);
    void MPlayer_Error();
    void MPlayer_KeyDown(int keyCode, int shift);
    void Timer1_Timer();
    void hsVol_Change();

    // Whether the engine's last word was the end of a track rather than a new one.
    bool streamEnded() const { return m_streamEnded; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowContext &m_ctx;
    Playback &m_playback;
    const PlayerControls m_ui;
    bool m_streamEnded = false;
};
