#pragma once

#include <QObject>

class frmMP3main;

// Opens the help window and the about box.
class HelpAbout : public QObject
{
    Q_OBJECT
public:
    explicit HelpAbout(frmMP3main *window);

    void ShowHelp();
    void ShowAbout();
    int helpOpenings() const { return m_helpOpenings; }

private:
    frmMP3main *w;
    int m_helpOpenings = 0;
};
