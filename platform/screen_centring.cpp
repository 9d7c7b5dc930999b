/*
 * Moves a window to its centred place twice: in the constructor by its client size alone, then
 * from the event filter once the frame can be measured. After that m_framed keeps the filter from
 * moving it again.
 */
#include "platform/screen_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ScreenCentring::ScreenCentring(QWidget *window, const QSize &client, int above, bool keepTopOnScreen)
    : QObject(window)
    , m_window(window)
    , m_client(client)
    , m_above(above)
    , m_keepTopOnScreen(keepTopOnScreen)
{
    centre(client);
    window->installEventFilter(this);
}

bool ScreenCentring::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!m_framed && watched == m_window
        && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && m_window->isVisible()) {
        const QSize frame = m_window->frameGeometry().size() - m_window->size();
        if (!frame.isNull()) {
            // Set before centre(), whose move() can send a Move event straight back into this
            // filter.
            m_framed = true;
            centre(m_client + frame);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenCentring::centre(const QSize &outer)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    // On a screen 1080 high at y 0, with above 50, a height of 400 gives 290; a height of 1200
    // gives -110, which m_keepTopOnScreen raises to 0.
    int top = s.y() + (s.height() - outer.height()) / 2 - m_above;
    if (m_keepTopOnScreen)
        top = qMax(s.y(), top);
    // A top-level widget's position is that of its frame.
    m_window->move(s.x() + (s.width() - outer.width()) / 2, top);
}
