/*
 * Recognises keyboard requests for a popup menu and picks the point where it opens.
 */
#include "platform/keyboard_popup.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace keyboard_popup {

bool isRequest(const QEvent *event)
{
    if (event->type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Modifiers must equal Shift exactly, so Ctrl+Shift+F10 is no request.
        return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    }
    return false;
}

QPoint position(const QWidget *widget)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
        const QWidget *viewport = view->viewport();
        // visualRect is in viewport coordinates. With no current item, or one scrolled out of
        // sight, the intersection is empty and the viewport's top left corner serves.
        const QRect item = view->visualRect(view->currentIndex()).intersected(viewport->rect());
        if (!item.isEmpty())
            return viewport->mapToGlobal(item.bottomLeft());
        return viewport->mapToGlobal(QPoint(0, 0));
    }
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace keyboard_popup
