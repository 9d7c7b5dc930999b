#pragma once

#include "ui/help_about/help_about_controls.h"

#include <QObject>
#include <QPointer>

class WindowContext;
class frmHelp;

// Opens the help window and the about box.
class HelpAbout : public QObject
{
    Q_OBJECT
public:
    HelpAbout(WindowContext &context, const HelpAboutControls &controls, QObject *parent = nullptr);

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
    WindowContext &m_ctx;
    const HelpAboutControls m_ui;
    QPointer<frmHelp> m_help;
    int m_helpOpenings = 0;
};
