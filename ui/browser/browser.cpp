#include "ui/browser/browser.h"

#include "ui/window_context.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "core/listing/folder_listing.h"
#include "core/names/names.h"
#include "core/paths/paths.h"
#include "platform/drives.h"
#include "platform/folder_worker.h"
#include "platform/key_codes.h"
#include "platform/keyboard_popup.h"
#include "platform/message_boxes.h"
#include "platform/popup_menus.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {
constexpr int kRightButton = keys::RightButton;

// On the worker: the drive's current folder, its root when that folder has gone.
folders::FolderView readDrive(Drives *drives, const QString &root, const QString &current)
{
    folders::FolderView view;
    if (drives && !drives->ready(root, &view.error))
        return view;
    if (current != root) {
        view = folders::readFolder(current, true);
        if (view.ok)
            return view;
    }
    return folders::readFolder(root, true);
}

// On the worker: the start-up folder, else the root.
folders::FolderView readStart(const QString &folder)
{
    folders::FolderView view = folders::readFolder(folder, true);
    return view.ok ? view : folders::readFolder(QDir::rootPath(), true);
}
} // namespace

Browser::Browser(WindowContext &context, const BrowserControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ui(controls)
{
    m_ui.Drive1->setDrives(m_ctx.platform().drives);
    m_ui.Dir1->setDrives(m_ctx.platform().drives);
    m_patience.setSingleShot(true);
    m_patience.setInterval(kPatience);
    connect(&m_patience, &QTimer::timeout, this, &Browser::noAnswer);

    // At start the lists show the working folder, quietly: no change events, and the busy cursor
    // only while a slow folder is read.
    visit(Visit::Start, paths::currentPath());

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
}

bool Browser::eventFilter(QObject *watched, QEvent *event)
{
    // The menu key or Shift+F10 opens the popup a right press opens, at the current item.
    if ((watched == m_ui.Dir1 || watched == m_ui.File1) && keyboard_popup::isRequest(event)) {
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
               && (watched == m_ui.Dir1->viewport() || watched == m_ui.File1->viewport())) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int button = keys::buttonsOf(mouse->buttons());
        FileOptions_MouseDown(button, mouse->globalPosition().toPoint());
        // The popup leaves the lists' selection alone, so the list must not see this press.
        return button == kRightButton;
    }
    return QObject::eventFilter(watched, event);
}

void Browser::Drive1_Change()
{
    m_ctx.setBusy(true);
    // The lists move only when the drive has answered; else they stay where they are.
    visit(Visit::Drive, m_ui.Drive1->Drive());
}

void Browser::Dir1_Change()
{
    m_ctx.setBusy(true);
    {
        // A folder reached across a mount point belongs to another drive; the list follows quietly.
        const QSignalBlocker quiet(m_ui.Drive1);
        m_ui.Drive1->setDrive(m_ui.Dir1->Path());
    }
    if (m_arrivedFiles) {
        m_ui.File1->showFolder(m_ui.Dir1->Path(), *m_arrivedFiles);
        m_ctx.setBusy(false);
        return;
    }
    // The folder list's path was written directly: the file list reads that folder.
    visit(Visit::Files, m_ui.Dir1->Path());
}

void Browser::Dir1_DblClick(const QString &folder)
{
    m_ctx.setBusy(true);
    visit(Visit::Folder, folder);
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
    visit(Visit::Files, m_ui.File1->Path());
}

void Browser::visit(Visit kind, const QString &target)
{
    const quint64 serial = ++m_serial;
    m_pending = serial;
    m_pendingKind = kind;
    m_pendingTarget = target;

    std::function<folders::FolderView()> read;
    switch (kind) {
    case Visit::Start:
        read = [target] { return readStart(target); };
        break;
    case Visit::Drive:
        read = [drives = m_ctx.platform().drives, target, current = m_ui.Dir1->currentFolderOf(target)] {
            return readDrive(drives, target, current);
        };
        break;
    case Visit::Folder:
        read = [target] { return folders::readFolder(target, true); };
        break;
    case Visit::Files:
        read = [target] { return folders::readFolder(target, false); };
        break;
    }
    auto answer = std::make_shared<WorkerAnswer<folders::FolderView>>();
    runOnWorker(
        m_ctx.platform().folders, [answer, read = std::move(read)] { answer->set(read()); }, this,
        [this, serial, answer] {
            if (const auto view = answer->waitFor(std::chrono::milliseconds(0)))
                answered(serial, *view);
        });
    // A folder that answers at once is shown at once, as if read here.
    if (const auto view = answer->waitFor(kBriefWait)) {
        answered(serial, *view);
        return;
    }
    m_ctx.setBusy(true);
    m_patience.start();
}

void Browser::answered(quint64 serial, const folders::FolderView &view)
{
    if (serial != m_pending)
        return; // overtaken by a newer listing, or given up on
    m_pending = 0;
    const Visit kind = m_pendingKind;
    // A start-up folder that answered at once leaves the cursor alone.
    const bool quietStart = kind == Visit::Start && !m_patience.isActive();
    m_patience.stop();
    if (!view.ok) {
        if (kind == Visit::Files)
            m_ui.File1->showFolder(m_pendingTarget, {}); // the folder has gone
        if (kind != Visit::Start) // neither the working folder nor the root: empty lists
            showReason(view.error);
        if (kind == Visit::Drive)
            driveBackToShownFolder();
        if (!quietStart)
            m_ctx.setBusy(false);
        return;
    }
    switch (kind) {
    case Visit::Start: {
        const QSignalBlocker quiet(m_ui.Dir1);
        const QSignalBlocker quietDrive(m_ui.Drive1);
        m_ui.Dir1->showFolder(view.folder, view.subfolders);
        m_ui.File1->showFolder(view.folder, view.files);
        m_ui.Drive1->setDrive(view.folder);
        break;
    }
    case Visit::Drive:
    case Visit::Folder:
        // The folder list's change moves the file list, to the tracks read with the folder.
        m_arrivedFiles = view.files;
        m_ui.Dir1->showFolder(view.folder, view.subfolders);
        m_arrivedFiles.reset();
        break;
    case Visit::Files:
        m_ui.File1->showFolder(view.folder, view.files);
        break;
    }
    if (!quietStart)
        m_ctx.setBusy(false);
}

void Browser::noAnswer()
{
    if (!m_pending)
        return;
    m_pending = 0; // its answer, when it comes, is dropped
    showReason(tr("The folder does not answer: %1").arg(paths::display(m_pendingTarget)));
    if (m_pendingKind == Visit::Drive) {
        driveBackToShownFolder();
    } else if (m_pendingKind == Visit::Start) {
        // Empty lists, on the drive the program was started in.
        const QSignalBlocker quiet(m_ui.Drive1);
        m_ui.Drive1->setDrive(m_pendingTarget);
    }
    m_ctx.setBusy(false);
}

void Browser::driveBackToShownFolder()
{
    const QSignalBlocker quiet(m_ui.Drive1);
    m_ui.Drive1->setDrive(m_ui.Dir1->Path());
}

void Browser::showReason(const QString &reason)
{
    m_ctx.platform().messages->show(reason, MessageBoxes::Icon::Information, kProgramName);
}
