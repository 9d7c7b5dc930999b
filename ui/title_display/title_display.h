#pragma once

#include "ui/main_controls.h"

#include <QObject>

class WindowContext;

// The title strip: the current track's title, its pulse and the "Animated Title" switch with its
// stored setting.
class TitleDisplay : public QObject
{
    Q_OBJECT
public:
    TitleDisplay(WindowContext &context, const MainControls &controls, QObject *parent = nullptr);

    // The track's title in the strip. Throws StepError, leaving the strip as it was, when the
    // path leaves no title.
    void ShowTrackTitle(const QString &path);

    void mnuMotion_Click();
    void tmrMotion_Timer();
    // Reads the stored setting into motionSetting and the check mark.
    void loadSetting();

    void setPointSize(int size);

    // Whether the pulse grows (1) or shrinks (0).
    int motionDirection() const { return m_motionDirection; }
    // Lets a test start a pulse sequence in either direction.
    void setMotionDirectionForTest(int direction) { m_motionDirection = direction; }

private:
    WindowContext &m_ctx;
    const MainControls m_ui;
    int m_motionDirection = 0;
};
