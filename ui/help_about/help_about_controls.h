#pragma once

class QAction;
class QPushButton;
class QTimer;

// What help and about own: the "?" button, the timer that opens help after a menu choice and the
// "Help" and "About" items of both popups.
struct HelpAboutControls
{
    QPushButton *cmdHelp = nullptr;
    QTimer *Timer2 = nullptr;                // 100 ms after a "Help" menu choice
    QAction *mnuHelp = nullptr;              // one action with mnuHelpFromPlaylist
    QAction *mnuHelpFromPlaylist = nullptr;
    QAction *mnuAbout = nullptr;             // one action with mnuAboutfromPlaylist
    QAction *mnuAboutfromPlaylist = nullptr;
};
