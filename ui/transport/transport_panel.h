#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;
class Playback;

// The engine's control area: play, pause, stop, a seek bar and the times. It only emits intents
// and takes setters; bindTo() connects it to the playback object.
class TransportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TransportPanel(QWidget *parent = nullptr);

    void setPlayState(int state);
    void setPosition(double seconds);
    void setDuration(double seconds);
    // The seek bar counts milliseconds.
    static constexpr int kSeekUnitsPerSecond = 1000;
    // Sends its intents to playback and follows its state, length and position.
    void bindTo(Playback &playback);
    // Moves the thumb and the time there and asks for the seek, as a move of the bar does.
    void seekTo(double seconds);

    QToolButton *playButton() const { return m_play; }
    QToolButton *pauseButton() const { return m_pause; }
    QToolButton *stopButton() const { return m_stop; }
    QSlider *seekBar() const { return m_seek; }
    QLabel *timeLabel() const { return m_time; }

    static QString formatTime(double seconds);

signals:
    void playRequested();
    void pauseRequested();
    void stopRequested();
    void seekRequested(double seconds);
    void keyPressed(int keyCode, int shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateGlyphs();
    void updateTimeText();
    void requestSeek();

    QToolButton *m_play;
    QToolButton *m_pause;
    QToolButton *m_stop;
    QSlider *m_seek;
    QLabel *m_time;
    double m_position = 0;
    double m_duration = 0;
    bool m_dragging = false;
};
