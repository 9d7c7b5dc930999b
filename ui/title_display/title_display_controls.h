#pragma once

class QAction;
class QLabel;
class QTimer;

// What the title display owns: the strip, its pulse's timer and the "Animated Title" items.
struct TitleDisplayControls
{
    QLabel *lblMP3display = nullptr; // the current track's title
    QTimer *tmrMotion = nullptr;     // 300 ms: one step of the title's pulse
    QAction *mnuMotion = nullptr;    // checkable; one action with mnuMotion2
    QAction *mnuMotion2 = nullptr;
};
