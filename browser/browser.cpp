#include "browser/browser.h"

#include "app/window_context.h"
#include "browser/dir_list.h"
#include "browser/drive_list.h"
#include "browser/file_list.h"
#include "browser/folder_listing.h"
#include "core/names.h"
#include "core/paths.h"
#include "platform/key_codes.h"
#include "platform/keyboard_popup.h"
#include "platform/message_boxes.h"
#include "platform/popup_menus.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {
constexpr int kRightButton = 2;

int buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) + (buttons & Qt::RightButton ? 2 : 0)
           + (buttons & Qt::MiddleButton ? 4 : 0);
}
} // namespace

Browser::Browser(WindowContext &context, const MainControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ui(controls)
{
    m_ui.Drive1->setDrives(m_ctx.platform().drives);
    m_ui.Dir1->setDrives(m_ctx.platform().drives);

    // At start the lists show the working folder, quietly: no change events, no busy cursor.
    const QString start = paths::currentPath();
    if (!m_ui.Dir1->openFolder(start))
        m_ui.Dir1->openFolder(QDir::rootPath());
    m_ui.File1->setPath(m_ui.Dir1->Path());
    m_ui.Drive1->setDrive(m_ui.Dir1->Path());

    connect(m_ui.Drive1, &DriveList::Change, this, &Browser::Drive1_Change);
    connect(m_ui.Dir1, &DirList::Change, this, &Browser::Dir1_Change);
    connect(m_ui.Dir1, &DirList::OpenRequested, this, &Browser::Dir1_DblClick);
    connect(m_ui.mnuRefresh, &QAction::triggered, this, &Browser::mnuRefresh_Click);
    m_ui.Drive1->installEventFilter(this);
    m_ui.Dir1->installEventFilter(this);
    m_ui.File1->installEventFilter(this);
    // Mouse presses over a list arrive at its viewport.
    m_ui.Dir1->viewport()->installEventFilter(this);
    m_ui.File1->viewport()->installEventFilter(this);
    m_ui.lblMP3display->installEventFilter(this);
}

bool Browser::eventFilter(QObject *watched, QEvent *event)
{
    // The menu key or Shift+F10 opens the popup a right press opens, at the current item.
    if ((watched == m_ui.Dir1 || watched == m_ui.File1 || watched == m_ui.lblMP3display)
        && keyboard_popup::isRequest(event)) {
        FileOptions_MouseDown(kRightButton, keyboard_popup::position(static_cast<QWidget *>(watched)));
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == m_ui.Drive1 || watched == m_ui.Dir1)) {
        const int code = keys::codeOf(static_cast<QKeyEvent *>(event)->key());
        if (code == keys::F1) {
            watched == m_ui.Drive1 ? Drive1_KeyDown(code) : Dir1_KeyDown(code);
            return true;
        }
    } else if ((event->type() == QEvent::MouseButtonPress
                // a quick second press arrives as a double-click, and is a MouseDown all the same
                || event->type() == QEvent::MouseButtonDblClick)
               && (watched == m_ui.Dir1->viewport() || watched == m_ui.File1->viewport()
                   || watched == m_ui.lblMP3display)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int button = buttonsOf(mouse->buttons());
        FileOptions_MouseDown(button, mouse->globalPosition().toPoint());
        // The popup leaves the lists' selection alone, so the list must not see this press.
        return button == kRightButton;
    }
    return QObject::eventFilter(watched, event);
}

void Browser::Drive1_Change()
{
    m_ctx.setBusy(true);
    const QString previousRoot = folders::driveRootOf(m_ui.Dir1->Path(), m_ui.Drive1->roots());
    QString reason;
    if (!m_ui.Dir1->setPath(m_ui.Drive1->Drive(), &reason)) {
        showReason(reason);
        // Raises the change once more, which points the lists at the previous drive again.
        m_ui.Drive1->setDrive(previousRoot);
        m_ctx.setBusy(false);
    }
    m_ctx.setBusy(false);
}

void Browser::Dir1_Change()
{
    m_ctx.setBusy(true);
    {
        // A folder reached across a mount point belongs to another drive; the list follows quietly.
        const QSignalBlocker quiet(m_ui.Drive1);
        m_ui.Drive1->setDrive(m_ui.Dir1->Path());
    }
    QString reason;
    if (!m_ui.File1->setPath(m_ui.Dir1->Path(), &reason))
        showReason(reason);
    m_ctx.setBusy(false);
}

void Browser::Dir1_DblClick(const QString &folder)
{
    m_ctx.setBusy(true);
    QString reason;
    if (!m_ui.Dir1->openFolder(folder, &reason))
        showReason(reason);
    m_ctx.setBusy(false);
}

void Browser::Drive1_KeyDown(int keyCode)
{
    if (keyCode == keys::F1)
        m_ctx.ShowHelp();
}

void Browser::Dir1_KeyDown(int keyCode)
{
    if (keyCode == keys::F1)
        m_ctx.ShowHelp();
}

void Browser::FileOptions_MouseDown(int button, const QPoint &globalPos)
{
    if (button != kRightButton)
        return;
    const bool hasFile = !m_ui.File1->FileName().isEmpty();
    m_ui.mnuPlay->setEnabled(hasFile);
    m_ui.mnuAdd->setEnabled(hasFile);
    m_ctx.UpdatePlaylistMenus();
    m_ctx.platform().popups->popup(m_ui.mnuFileOptions, globalPos);
}

void Browser::mnuRefresh_Click()
{
    QString reason;
    if (!m_ui.File1->Refresh(&reason))
        showReason(reason);
}

void Browser::showReason(const QString &reason)
{
    m_ctx.platform().messages->show(reason, MessageBoxes::Icon::Information, kProgramName);
}
