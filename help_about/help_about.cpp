#include "help_about/help_about.h"

#include "app/main_window.h"
#include "help_about/frm_about.h"
#include "help_about/frm_help.h"
#include "platform/modal_runner.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include <memory>

HelpAbout::HelpAbout(frmMP3main *window)
    : QObject(window)
    , w(window)
{
    connect(w->cmdHelp, &QPushButton::clicked, this, &HelpAbout::cmdHelp_Click);
    connect(w->mnuHelp, &QAction::triggered, this, &HelpAbout::mnuHelp_Click);
    connect(w->Timer2, &QTimer::timeout, this, &HelpAbout::Timer2_Timer);
    connect(w->mnuAbout, &QAction::triggered, this, &HelpAbout::mnuAbout_Click);
}

void HelpAbout::ShowHelp()
{
    ++m_helpOpenings;
    // F1 within Timer2's interval after a menu choice: the window is already up.
    if (m_help)
        return;
    // Built afresh for each opening and gone when it closes.
    const auto help = std::make_unique<frmHelp>(w->platform(), w);
    m_help = help.get();
    w->platform().modal->runModal(help.get());
}

void HelpAbout::ShowAbout()
{
    const auto about = std::make_unique<frmAbout>(w->platform(), w->windowTitle(), w);
    w->platform().modal->runModal(about.get());
}

void HelpAbout::cmdHelp_Click()
{
    w->cmdHelp->setEnabled(false);
    ShowHelp();
    w->cmdHelp->setEnabled(true);
}

void HelpAbout::mnuHelp_Click()
{
    // Opening from the tick lets the popup menu go away first.
    if (!w->Timer2->isActive())
        w->Timer2->start();
}

void HelpAbout::Timer2_Timer()
{
    w->Timer2->stop();
    ShowHelp();
}

void HelpAbout::mnuAbout_Click()
{
    ShowAbout();
}
