#include "ui/help_about/help_about.h"

#include "ui/window_context.h"
#include "ui/help_about/frm_about.h"
#include "ui/help_about/frm_help.h"
#include "platform/modal_runner.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>

HelpAbout::HelpAbout(WindowContext &context, const HelpAboutControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ui(controls)
{
    connect(m_ui.cmdHelp, &QPushButton::clicked, this, &HelpAbout::cmdHelp_Click);
    connect(m_ui.mnuHelp, &QAction::triggered, this, &HelpAbout::mnuHelp_Click);
    connect(m_ui.Timer2, &QTimer::timeout, this, &HelpAbout::Timer2_Timer);
    connect(m_ui.mnuAbout, &QAction::triggered, this, &HelpAbout::mnuAbout_Click);
}

void HelpAbout::ShowHelp()
{
    ++m_helpOpenings;
    // F1 within Timer2's interval after a menu choice: the window is already up.
    if (m_help)
        return;
    // Built afresh for each opening and gone when it closes.
    const auto help = std::make_unique<frmHelp>(m_ctx.platform(), m_ctx.dialogParent());
    m_help = help.get();
    m_ctx.platform().modal->runModal(help.get());
}

void HelpAbout::ShowAbout()
{
    // The about box is captioned after the window it opens over.
    QWidget *window = m_ctx.dialogParent();
    const auto about = std::make_unique<frmAbout>(m_ctx.platform(), window->windowTitle(), window);
    m_ctx.platform().modal->runModal(about.get());
}

void HelpAbout::cmdHelp_Click()
{
    m_ui.cmdHelp->setEnabled(false);
    ShowHelp();
    m_ui.cmdHelp->setEnabled(true);
}

void HelpAbout::mnuHelp_Click()
{
    // Opening from the tick lets the popup menu go away first.
    if (!m_ui.Timer2->isActive())
        m_ui.Timer2->start();
}

void HelpAbout::Timer2_Timer()
{
    m_ui.Timer2->stop();
    ShowHelp();
}

void HelpAbout::mnuAbout_Click()
{
    ShowAbout();
}
