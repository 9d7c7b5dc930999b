/*
 * Draws two nested lines just inside the edge of a target widget while it has the keyboard focus.
 * The target's events drive it: focus and resize events run follow(), which sets place, visibility
 * and stacking, while a palette change only repaints. The colours are worked out at each paint and
 * not stored, so a repaint is enough to pick up a new theme.
 */
#include "ui/focus_ring.h"

#include "core/contrast/contrast.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace {
contrast::Rgb rgb(const QColor &c)
{
    return {c.red(), c.green(), c.blue()};
}
} // namespace

FocusRing *FocusRing::attach(QWidget *target)
{
    return new FocusRing(target);
}

FocusRing::FocusRing(QWidget *target)
    : QFocusFrame(target)
    , m_target(target)
{
    setObjectName(QStringLiteral("focusRing"));
    // The ring covers the whole control, so clicks have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    // A target that already has the focus sends no FocusIn, so the state is read once here.
    follow();
}

QColor FocusRing::outerColour() const
{
    // What the ring is drawn on: a list's rows area, else the control's own background.
    const QWidget *surface = m_target;
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(m_target))
        surface = area->viewport();
    const QColor background = surface->palette().color(surface->backgroundRole());
    const contrast::Rgb c = contrast::readableOn(rgb(palette().color(QPalette::Active, QPalette::Highlight)),
                                                 rgb(background), contrast::kNonText);
    return QColor(c.r, c.g, c.b);
}

QColor FocusRing::innerColour() const
{
    const QColor outer = outerColour();
    // A colour has a contrast of 1:1 with itself, below the limit, which forces the black or white
    // fallback.
    const contrast::Rgb c = contrast::readableOn(rgb(outer), rgb(outer), contrast::kNonText);
    return QColor(c.r, c.g, c.b);
}

void FocusRing::follow()
{
    // The ring is the target's child, so the target's own rect() is already in the right
    // coordinates.
    setGeometry(m_target->rect());
    setVisible(m_target->hasFocus());
    if (isVisible())
        raise(); // above the scroll bars and viewport a list adds
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
            follow();
            break;
        case QEvent::PaletteChange:
            update();
            break;
        default:
            break;
        }
    }
    return QFocusFrame::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor lines[] = {outerColour(), innerColour()};
    QRect r = rect();
    for (const QColor &c : lines) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), kLine), c);
        // QRect::bottom() is the last row inside: at height 20 it is 19, and a line of 1 starts at
        // 19.
        p.fillRect(QRect(r.left(), r.bottom() - kLine + 1, r.width(), kLine), c);
        p.fillRect(QRect(r.left(), r.top(), kLine, r.height()), c);
        p.fillRect(QRect(r.right() - kLine + 1, r.top(), kLine, r.height()), c);
        // The second colour goes one line further in: a 20 by 20 ring leaves 18 by 18 at (1, 1).
        r.adjust(kLine, kLine, -kLine, -kLine);
    }
}
