/*
 * Converts between twips and pixels through the primary screen's logical DPI.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
double logicalDpi()
{
    // Measured at the first call and then kept, so a call before the screen exists would fix 96
    // for the whole run.
    static const double dpi = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double value = screen ? screen->logicalDotsPerInchY() : 96.0;
        return value > 0 ? value : 96.0;
    }();
    return dpi;
}
} // namespace

namespace twips {
// At 96 DPI a pixel is 15 twips: 100 twips are 6.67 pixels, rounded to 7.
int toPixels(int twips) { return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0)); }
int fromPixels(int pixels) { return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi())); }
QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
} // namespace twips
