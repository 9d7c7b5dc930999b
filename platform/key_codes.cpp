/*
 * Translates Qt's key, modifier and button values into the plain numbers the handlers compare
 * against.
 */
#include "platform/key_codes.h"

namespace keys {
int codeOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Enter;
    case Qt::Key_Delete: return Delete;
    case Qt::Key_F1: return F1;
    default: return Other;
    }
}

int shiftOf(Qt::KeyboardModifiers m)
{
    // Shift with Alt gives 1 | 4 = 5; other modifiers, such as Meta, add nothing.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) + (buttons & Qt::RightButton ? 2 : 0)
           + (buttons & Qt::MiddleButton ? 4 : 0);
}
} // namespace keys
