#pragma once

#include <QObject>

#include <functional>

class frmMP3main;

// Brings tracks to the playlist and the engine, and follows the engine: automatic advance,
// cursor, volume.
class Player : public QObject
{
    Q_OBJECT
public:
    explicit Player(frmMP3main *window);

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

    bool streamEnded = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmMP3main *w;
};
