#pragma once

#include <Qt>

// Key codes and shift states as the program's handlers receive them.
namespace keys {
constexpr int Enter = 13;
constexpr int Delete = 46;
constexpr int F1 = 112;
constexpr int Other = 0;

// 13, 46 and 112 for Enter, Delete and F1; every other key is Other. Qt's own codes are no
// substitute: Qt::Key_Period is 46, the code of Delete.
int codeOf(int qtKey);
// 1 Shift, 2 Ctrl, 4 Alt.
int shiftOf(Qt::KeyboardModifiers modifiers);

// Mouse buttons as the handlers receive them: 1 left, 2 right, 4 middle, added up when several
// are down.
constexpr int RightButton = 2;
int buttonsOf(Qt::MouseButtons buttons);
} // namespace keys
