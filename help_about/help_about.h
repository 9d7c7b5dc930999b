#pragma once

#include <QObject>
#include <QPointer>

class frmHelp;
class frmMP3main;

// Opens the help window and the about box.
class HelpAbout : public QObject
{
    Q_OBJECT
public:
    explicit HelpAbout(frmMP3main *window);

    void ShowHelp();
    void ShowAbout();
    // Every request to show help, also those that found it already open.
    int helpOpenings() const { return m_helpOpenings; }
    bool helpOpen() const { return !m_help.isNull(); }

    void cmdHelp_Click();
    void mnuHelp_Click();
    void Timer2_Timer();
    void mnuAbout_Click();

private:
    frmMP3main *w;
    QPointer<frmHelp> m_help;
    int m_helpOpenings = 0;
};
