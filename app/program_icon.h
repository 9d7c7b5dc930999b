#pragma once

#include <QIcon>
#include <QString>

// The program's icon from a PNG file or resource, read by Qt's own PNG reader. A QIcon made from
// the file name loads every image-format plugin (JPEG, GIF, ICO and their libraries) to ask each
// whether it reads the file, which costs the process their pages for as long as it runs.
QIcon programIcon(const QString &pngPath);
