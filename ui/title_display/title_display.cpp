#include "ui/title_display/title_display.h"

#include "ui/window_context.h"
#include "core/names/names.h"
#include "engine/media_engine.h"
#include "platform/key_codes.h"
#include "platform/keyboard_popup.h"
#include "platform/settings_store.h"
#include "core/paths/text_bounds.h"
#include "core/paths/path_rules.h"
#include "core/pulse/pulse.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {
const QString kSection = QStringLiteral("Motion");
const QString kKey = QStringLiteral("Value");
} // namespace

TitleDisplay::TitleDisplay(WindowContext &context, const TitleDisplayControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ui(controls)
{
    connect(m_ui.mnuMotion, &QAction::triggered, this, &TitleDisplay::mnuMotion_Click);
    connect(m_ui.tmrMotion, &QTimer::timeout, this, &TitleDisplay::tmrMotion_Timer);
    m_ui.lblMP3display->installEventFilter(this);
}

bool TitleDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_ui.lblMP3display)
        return QObject::eventFilter(watched, event);
    // The strip opens the browser's file-options popup: by the menu key or Shift+F10 too.
    if (keyboard_popup::isRequest(event)) {
        m_ctx.FileOptions_MouseDown(keys::RightButton, keyboard_popup::position(m_ui.lblMP3display));
        return true;
    }
    // A quick second press arrives as a double-click, and is a MouseDown all the same.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int button = keys::buttonsOf(mouse->buttons());
        m_ctx.FileOptions_MouseDown(button, mouse->globalPosition().toPoint());
        return button == keys::RightButton;
    }
    return QObject::eventFilter(watched, event);
}

void TitleDisplay::ShowTrackTitle(const QString &path)
{
    // A title from a playlist line can be megabytes long; the strip shows a readable part.
    m_ui.lblMP3display->setText(elideForDisplay(TitleFromPath(path)));
}

void TitleDisplay::loadSetting()
{
    m_ctx.setMotionSetting(m_ctx.platform().settings->GetSetting(kProgramName, kSection, kKey));
    m_ui.mnuMotion->setChecked(m_ctx.motionSetting() == QLatin1String("1"));
}

void TitleDisplay::mnuMotion_Click()
{
    // The shared action has already toggled its check mark, for both menus at once.
    if (m_ui.mnuMotion->isChecked()) {
        // A setting that cannot be stored still switches the pulse for this session.
        m_ctx.platform().settings->SaveSetting(kProgramName, kSection, kKey, QStringLiteral("1"));
        m_ctx.setMotionSetting(QStringLiteral("1"));
        if (m_ctx.engine()->GetPlayPosition() > 0)
            startMotion();
    } else {
        m_ctx.platform().settings->SaveSetting(kProgramName, kSection, kKey, QStringLiteral("0"));
        m_ctx.setMotionSetting(QStringLiteral("0"));
        setPointSize(8);
        stopMotion();
    }
}

void TitleDisplay::tmrMotion_Timer()
{
    setPointSize(nextPulseSize(m_ui.lblMP3display->font().pointSizeF(), m_motionDirection));
}

void TitleDisplay::setPointSize(int size)
{
    QFont f = m_ui.lblMP3display->font();
    f.setPointSize(size);
    m_ui.lblMP3display->setFont(f);
}

void TitleDisplay::startMotion()
{
    m_ui.tmrMotion->start();
}

void TitleDisplay::stopMotion()
{
    m_ui.tmrMotion->stop();
}
