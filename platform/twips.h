#pragma once

#include <QRect>

// Layout is given in twips (1/1440 inch); pixels follow the screen's logical DPI.
namespace twips {
int toPixels(int twips);
int fromPixels(int pixels);
QRect rect(int left, int top, int width, int height);
} // namespace twips
