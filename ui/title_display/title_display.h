#pragma once

#include "ui/title_display/title_display_controls.h"

#include <QObject>

class WindowContext;

// The title strip: the current track's title, its pulse and the "Animated Title" switch with its
// stored setting.
class TitleDisplay : public QObject
{
    Q_OBJECT
public:
    TitleDisplay(WindowContext &context, const TitleDisplayControls &controls, QObject *parent = nullptr);

    // The track's title in the strip. Throws StepError, leaving the strip as it was, when the
    // path leaves no title.
    void ShowTrackTitle(const QString &path);

    void mnuMotion_Click();
    void tmrMotion_Timer();
    // Reads the stored setting into motionSetting and the check mark.
    void loadSetting();

    void setPointSize(int size);
    // The pulse runs only while this component says so; the player asks for it as playback
    // starts and stops.
    void startMotion();
    void stopMotion();

    // Whether the pulse grows (1) or shrinks (0).
    int motionDirection() const { return m_motionDirection; }
    // Lets a test start a pulse sequence in either direction.
    void setMotionDirectionForTest(int direction) { m_motionDirection = direction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowContext &m_ctx;
    const TitleDisplayControls m_ui;
    int m_motionDirection = 0;
};
