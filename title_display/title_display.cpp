/*
 * Steps the title label's font size on each timer tick, and keeps the menu check mark,
 * motionSetting and the stored value in step when the user switches the pulse. The constructor
 * uses the window's action and timer, so both must exist before it runs. loadSetting only restores
 * the switch; it does not start the timer.
 */
#include "title_display/title_display.h"

#include "app/main_window.h"
#include "engine/media_engine.h"
#include "platform/settings_store.h"
#include "title_display/pulse.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

namespace {
const QString kApp = QStringLiteral("Varnola");
const QString kSection = QStringLiteral("Motion");
const QString kKey = QStringLiteral("Value");
} // namespace

TitleDisplay::TitleDisplay(frmMP3main *window)
    : QObject(window)
    , w(window)
{
    connect(w->mnuMotion, &QAction::triggered, this, &TitleDisplay::mnuMotion_Click);
    connect(w->tmrMotion, &QTimer::timeout, this, &TitleDisplay::tmrMotion_Timer);
}

void TitleDisplay::loadSetting()
{
    w->motionSetting = w->platform().settings->GetSetting(kApp, kSection, kKey);
    // Anything but "1", a missing value included, means off. setChecked does not emit triggered,
    // so mnuMotion_Click does not run and nothing is written back.
    w->mnuMotion->setChecked(w->motionSetting == QLatin1String("1"));
}

void TitleDisplay::mnuMotion_Click()
{
    // The shared action has already toggled its check mark, for both menus at once.
    if (w->mnuMotion->isChecked()) {
        // A setting that cannot be stored still switches the pulse for this session.
        w->platform().settings->SaveSetting(kApp, kSection, kKey, QStringLiteral("1"));
        w->motionSetting = QStringLiteral("1");
        // At position 0 the timer is left alone.
        if (w->engine()->GetPlayPosition() > 0)
            w->tmrMotion->start();
    } else {
        w->platform().settings->SaveSetting(kApp, kSection, kKey, QStringLiteral("0"));
        w->motionSetting = QStringLiteral("0");
        setPointSize(8);
        w->tmrMotion->stop();
    }
}

void TitleDisplay::tmrMotion_Timer()
{
    setPointSize(nextPulseSize(w->lblMP3display->font().pointSizeF(), motionDirection));
}

void TitleDisplay::setPointSize(int size)
{
    QFont f = w->lblMP3display->font();
    f.setPointSize(size);
    w->lblMP3display->setFont(f);
}
