#pragma once

#include <QObject>

class frmMP3main;

// The title strip's pulse and the "Animated Title" switch with its stored setting.
class TitleDisplay : public QObject
{
    Q_OBJECT
public:
    explicit TitleDisplay(frmMP3main *window);

    void mnuMotion_Click();
    void tmrMotion_Timer();
    // Reads the stored setting into motionSetting and the check mark.
    void loadSetting();

    void setPointSize(int size);

    int motionDirection = 0;

private:
    frmMP3main *w;
};
