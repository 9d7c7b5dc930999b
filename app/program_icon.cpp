/*
 * Decodes one PNG through QImageReader and wraps it as an icon, empty when reading fails.
 */
#include "app/program_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

QIcon programIcon(const QString &pngPath)
{
    QImageReader reader(pngPath, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
