#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Centres a top-level window on the primary screen by its outer size, `above` pixels over the
// middle. Until a window manager has framed the window its frame is unknown, so it is centred at
// once by the client size given, and once more when the frame appears, by that size plus the
// frame. The client size is the one the window starts with: a window grown since (the playlist
// panel, the help window's opening) keeps the place its start gave it. Moves after that are the
// user's.
class ScreenCentring : public QObject
{
public:
    ScreenCentring(QWidget *window, const QSize &client, int above, bool keepTopOnScreen = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre(const QSize &outer);

    QWidget *m_window;
    QSize m_client;
    int m_above;
    bool m_keepTopOnScreen;
    bool m_framed = false;
};
