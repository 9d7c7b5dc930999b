#include "help_about/help_about.h"

#include "app/main_window.h"

HelpAbout::HelpAbout(frmMP3main *window)
    : QObject(window)
    , w(window)
{}

void HelpAbout::ShowHelp()
{
    ++m_helpOpenings;
}

void HelpAbout::ShowAbout() {}
