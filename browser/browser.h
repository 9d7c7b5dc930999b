#pragma once

#include <QObject>

class frmMP3main;

// The drive, folder and file lists working together, and the file-options popup.
class Browser : public QObject
{
    Q_OBJECT
public:
    explicit Browser(frmMP3main *window);

private:
    frmMP3main *w;
};
