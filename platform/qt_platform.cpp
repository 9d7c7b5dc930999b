/*
 * Implements the services of the Platform struct with Qt widgets, QProcess and the settings, lock,
 * drive and folder classes included here. Impl owns each service as a plain member, and the
 * constructor stores their addresses in m_platform, so these pointers last as long as the
 * QtPlatform. setMainWindow then gives the window to the message boxes, the file dialogs and the
 * busy cursor. Each of them keeps it in a QPointer, which turns null when the window is destroyed.
 */
#include "platform/qt_platform.h"

#include "platform/busy_cursor.h"
#include "platform/file_dialogs.h"
#include "platform/ini_settings_store.h"
#include "platform/instance_lock_file.h"
#include "platform/message_boxes.h"
#include "platform/modal_runner.h"
#include "platform/mounted_drives.h"
#include "platform/thread_folder_worker.h"
#include "platform/popup_menus.h"
#include "platform/program_starter.h"
#include "core/paths/text_bounds.h"
#include "platform/user_dirs.h"
#include "platform/xdg_system_info_source.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace {

// A dialog opened while a modal one is up belongs to that one, so it stacks above it and not
// behind it. With neither a modal window nor a main window the result is null, and the dialog has
// no parent.
QWidget *dialogParent(QWidget *main)
{
    QWidget *active = QApplication::activeModalWidget();
    return active ? active : main;
}

class QtMessageBoxes : public MessageBoxes
{
public:
    QPointer<QWidget> main;
    void show(const QString &text, Icon icon, const QString &title) override
    {
        const Message message{text, icon, title};
        // One box at a time: a box asked for while one is open (an engine event, a timer) would
        // run its event loop inside the open one's, and a flood of them would nest without end.
        // It is shown once the open one is closed, and a message already open or waiting is not
        // shown twice.
        if (m_open) {
            // The caller that lands here gets control back before its message has been seen.
            if (message != *m_open && !m_waiting.contains(message))
                m_waiting.append(message);
            return;
        }
        m_waiting.append(message);
        // The outermost show drains the queue, including what nested calls append while exec runs
        // its event loop. With A open, requests for B, A and B leave one B waiting. m_open is
        // reset after the last box only, so nested calls keep queueing until then.
        while (!m_waiting.isEmpty()) {
            m_open = m_waiting.takeFirst();
            exec(*m_open);
        }
        m_open.reset();
    }

private:
    struct Message
    {
        QString text;
        Icon icon;
        QString title;
        // Text, icon and title all count: the same text under another title is a different
        // message.
        bool operator==(const Message &) const = default;
    };

    void exec(const Message &m)
    {
        QMessageBox::Icon qicon = QMessageBox::NoIcon;
        switch (m.icon) {
        case Icon::None: qicon = QMessageBox::NoIcon; break;
        case Icon::Critical: qicon = QMessageBox::Critical; break;
        case Icon::Exclamation: qicon = QMessageBox::Warning; break;
        case Icon::Information: qicon = QMessageBox::Information; break;
        }
        QMessageBox box(qicon, elideForDisplay(m.title), elideForDisplay(m.text), QMessageBox::Ok,
                        dialogParent(main));
        // Without this Qt guesses the format, and a text or file name that looks like HTML would
        // be rendered as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    std::optional<Message> m_open;
    QList<Message> m_waiting;
};

class QtFileDialogs : public FileDialogs
{
public:
    QPointer<QWidget> main;
    std::optional<QString> openFile(const FileDialogRequest &r) override
    {
        const QString path = QFileDialog::getOpenFileName(dialogParent(main), QString(), start(r), r.filter);
        // Qt returns an empty string when the dialog is cancelled; callers see that as nullopt.
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
    std::optional<QString> saveFile(const FileDialogRequest &r) override
    {
        // The program adds the extension itself, and asks nothing before replacing a file.
        const QString path = QFileDialog::getSaveFileName(dialogParent(main), QString(), start(r), r.filter,
                                                          nullptr, QFileDialog::DontConfirmOverwrite);
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }

private:
    // With a file name, the dialog opens in initialDir with that name proposed: "/music" and
    // "a.m3u" give "/music/a.m3u". A name that is already absolute is used as it is.
    static QString start(const FileDialogRequest &r)
    {
        if (r.fileName.isEmpty())
            return r.initialDir;
        return QDir(r.initialDir).absoluteFilePath(r.fileName);
    }
};

class QtPopupMenus : public PopupMenus
{
public:
    void popup(QMenu *menu, const QPoint &globalPos) override { menu->exec(globalPos); }
};

class QtBusyCursor : public BusyCursor
{
public:
    QPointer<QWidget> main;
    bool busy = false;
    void setBusy(bool b) override
    {
        // Recorded before the window test, so isBusy is right even with no window. Calls are not
        // counted: one setBusy(false) ends any number of setBusy(true).
        busy = b;
        if (!main)
            return;
        if (b)
            main->setCursor(Qt::WaitCursor);
        else
            main->unsetCursor();
    }
    bool isBusy() const override { return busy; }
};

class QtProgramStarter : public ProgramStarter
{
public:
    bool start(const QString &commandLine, QString *error) override
    {
        // Double quotes keep spaces together: "/opt/my tool/info" in quotes followed by -a gives
        // two parts. Variables and wildcards are not expanded, as no shell is involved. A blank
        // command line gives an empty list.
        const QStringList parts = QProcess::splitCommand(commandLine);
        if (parts.isEmpty()) {
            if (error)
                *error = QCoreApplication::translate("QtPlatform", "No program to start.");
            return false;
        }
        QString program = parts.first();
        // A bare name is looked up on PATH. If nothing is found it stays as given, and a failed
        // start reports it in that form.
        if (!QDir::isAbsolutePath(program)) {
            const QString found = QStandardPaths::findExecutable(program);
            if (!found.isEmpty())
                program = found;
        }
        if (!QProcess::startDetached(program, parts.mid(1))) {
            if (error)
                *error = QCoreApplication::translate("QtPlatform", "Cannot start %1.").arg(program);
            return false;
        }
        return true;
    }
};

class QtModalRunner : public ModalRunner
{
public:
    void runModal(QDialog *dialog) override { dialog->exec(); }
};

} // namespace

// Lives on the heap and is never copied, so the addresses handed out in Platform stay fixed.
struct QtPlatform::Impl
{
    QtMessageBoxes messages;
    QtFileDialogs dialogs;
    QtPopupMenus popups;
    IniSettingsStore settings{
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    InstanceLockFile instance;
    QtBusyCursor cursor;
    QtProgramStarter starter;
    QtModalRunner modal;
    XdgSystemInfoSource sysInfo;
    MountedDrives drives;
    ThreadFolderWorker folders;
};

// Needs a running QApplication, because applicationDirPath depends on it.
QtPlatform::QtPlatform()
    : m_impl(std::make_unique<Impl>())
{
    m_platform.messages = &m_impl->messages;
    m_platform.dialogs = &m_impl->dialogs;
    m_platform.popups = &m_impl->popups;
    m_platform.settings = &m_impl->settings;
    m_platform.instance = &m_impl->instance;
    m_platform.cursor = &m_impl->cursor;
    m_platform.starter = &m_impl->starter;
    m_platform.modal = &m_impl->modal;
    m_platform.sysInfo = &m_impl->sysInfo;
    m_platform.drives = &m_impl->drives;
    m_platform.folders = &m_impl->folders;
    m_platform.executableDir = QCoreApplication::applicationDirPath();
    m_platform.executableDirWritable = QFileInfo(m_platform.executableDir).isWritable();
    // musicDir is filled in this case only. Code that reads it must look at executableDirWritable
    // first, since it is otherwise empty.
    if (!m_platform.executableDirWritable)
        m_platform.musicDir = userMusicDir();
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
QtPlatform::~QtPlatform() = default;

// Copies of Platform handed out earlier see the window too, as they point at the same services.
void QtPlatform::setMainWindow(QWidget *window)
{
    m_impl->messages.main = window;
    m_impl->dialogs.main = window;
    m_impl->cursor.main = window;
}
