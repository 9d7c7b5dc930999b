#pragma once

#include "ui/player/player_controls.h"

#include <QObject>

class Playback;
class WindowContext;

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
