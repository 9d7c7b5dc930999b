#pragma once

#include "core/contrast/contrast.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

// What a widget shows, read back from its pixels: its most common colour is the background, and
// the pixel that stands out most from it is what is drawn on it (text or a glyph).
struct PaintedContrast
{
    QColor background;
    QColor foreground;
    double ratio = 1;
};

inline contrast::Rgb rgbOf(const QColor &c)
{
    return {c.red(), c.green(), c.blue()};
}

// area in the widget's coordinates; the whole widget when empty.
inline PaintedContrast paintedContrast(QWidget *widget, const QRect &area = QRect())
{
    const QImage image = widget->grab(area.isEmpty() ? widget->rect() : area)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    PaintedContrast result;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            result.background = QColor(it.key());
        }
    }
    result.foreground = result.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double r = contrast::ratio(rgbOf(result.background), rgbOf(QColor(it.key())));
        if (r > result.ratio) {
            result.ratio = r;
            result.foreground = QColor(it.key());
        }
    }
    return result;
}
