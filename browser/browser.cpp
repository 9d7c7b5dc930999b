#include "browser/browser.h"

#include "app/main_window.h"
#include "browser/dir_list.h"
#include "browser/drive_list.h"
#include "browser/file_list.h"
#include "browser/folder_listing.h"
#include "platform/key_codes.h"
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

Browser::Browser(frmMP3main *window)
    : QObject(window)
    , w(window)
{
    w->Drive1->setDrives(w->platform().drives);
    w->Dir1->setDrives(w->platform().drives);

    // At start the lists show the working folder, quietly: no change events, no busy cursor.
    const QString start = QDir::currentPath();
    if (!w->Dir1->openFolder(start))
        w->Dir1->openFolder(QDir::rootPath());
    w->File1->setPath(w->Dir1->Path());
    w->Drive1->setDrive(w->Dir1->Path());

    connect(w->Drive1, &DriveList::Change, this, &Browser::Drive1_Change);
    connect(w->Dir1, &DirList::Change, this, &Browser::Dir1_Change);
    connect(w->Dir1, &DirList::OpenRequested, this, &Browser::Dir1_DblClick);
    connect(w->mnuRefresh, &QAction::triggered, this, &Browser::mnuRefresh_Click);
    w->Drive1->installEventFilter(this);
    w->Dir1->installEventFilter(this);
    // Mouse presses over a list arrive at its viewport.
    w->Dir1->viewport()->installEventFilter(this);
    w->File1->viewport()->installEventFilter(this);
    w->lblMP3display->installEventFilter(this);
}

bool Browser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == w->Drive1 || watched == w->Dir1)) {
        const int code = keys::codeOf(static_cast<QKeyEvent *>(event)->key());
        if (code == keys::F1) {
            watched == w->Drive1 ? Drive1_KeyDown(code) : Dir1_KeyDown(code);
            return true;
        }
    } else if ((event->type() == QEvent::MouseButtonPress
                // a quick second press arrives as a double-click, and is a MouseDown all the same
                || event->type() == QEvent::MouseButtonDblClick)
               && (watched == w->Dir1->viewport() || watched == w->File1->viewport()
                   || watched == w->lblMP3display)) {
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
    w->setBusy(true);
    const QString previousRoot = folders::driveRootOf(w->Dir1->Path(), w->Drive1->roots());
    QString reason;
    if (!w->Dir1->setPath(w->Drive1->Drive(), &reason)) {
        showReason(reason);
        // Raises the change once more, which points the lists at the previous drive again.
        w->Drive1->setDrive(previousRoot);
        w->setBusy(false);
    }
    w->setBusy(false);
}

void Browser::Dir1_Change()
{
    w->setBusy(true);
    {
        // A folder reached across a mount point belongs to another drive; the list follows quietly.
        const QSignalBlocker quiet(w->Drive1);
        w->Drive1->setDrive(w->Dir1->Path());
    }
    QString reason;
    if (!w->File1->setPath(w->Dir1->Path(), &reason))
        showReason(reason);
    w->setBusy(false);
}

void Browser::Dir1_DblClick(const QString &folder)
{
    w->setBusy(true);
    QString reason;
    if (!w->Dir1->openFolder(folder, &reason))
        showReason(reason);
    w->setBusy(false);
}

void Browser::Drive1_KeyDown(int keyCode)
{
    if (keyCode == keys::F1)
        w->ShowHelp();
}

void Browser::Dir1_KeyDown(int keyCode)
{
    if (keyCode == keys::F1)
        w->ShowHelp();
}

void Browser::FileOptions_MouseDown(int button, const QPoint &globalPos)
{
    if (button != kRightButton)
        return;
    const bool hasFile = !w->File1->FileName().isEmpty();
    w->mnuPlay->setEnabled(hasFile);
    w->mnuAdd->setEnabled(hasFile);
    w->UpdatePlaylistMenus();
    w->platform().popups->popup(w->mnuFileOptions, globalPos);
}

void Browser::mnuRefresh_Click()
{
    QString reason;
    if (!w->File1->Refresh(&reason))
        showReason(reason);
}

void Browser::showReason(const QString &reason)
{
    w->platform().messages->show(reason, MessageBoxes::Icon::Information, QStringLiteral("Varnola"));
}
