#pragma once

#include <QPoint>

class QEvent;
class QWidget;

// Popup menus opened from the keyboard: the menu key (Qt reports it as a context-menu event of
// reason Keyboard) or Shift+F10.
namespace keyboard_popup {
bool isRequest(const QEvent *event);
// Where such a popup opens over widget, in global coordinates: at the current item of a list
// (its lower left corner, so the item stays in sight), else at the middle of the widget.
QPoint position(const QWidget *widget);
} // namespace keyboard_popup
