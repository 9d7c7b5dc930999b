#pragma once

#include <Qt>

// Key codes and shift states as the program's handlers receive them.
namespace keys {
constexpr int Enter = 13;
constexpr int Delete = 46;
constexpr int F1 = 112;

// 13, 46 and 112 for Enter, Delete and F1; other keys map to the Qt key code.
int codeOf(int qtKey);
// 1 Shift, 2 Ctrl, 4 Alt.
int shiftOf(Qt::KeyboardModifiers modifiers);
} // namespace keys
