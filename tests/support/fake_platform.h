#pragma once

#include "platform/busy_cursor.h"
#include "platform/drives.h"
#include "platform/file_dialogs.h"
#include "platform/folder_worker.h"
#include "platform/instance_lock.h"
#include "platform/message_boxes.h"
#include "platform/modal_runner.h"
#include "platform/platform.h"
#include "platform/popup_menus.h"
#include "platform/program_starter.h"
#include "platform/settings_store.h"
#include "platform/system_info_source.h"

#include <QAction>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// Test doubles for every platform service: they record what the program asked and answer from a
// script, so no test waits on a real modal window.

struct ShownMessage
{
    QString text;
    MessageBoxes::Icon icon;
    QString title;
};

class FakeMessageBoxes : public MessageBoxes
{
public:
    QList<ShownMessage> shown;
    std::function<void(const ShownMessage &)> onShow;
    void show(const QString &text, Icon icon, const QString &title) override
    {
        shown.append({text, icon, title});
        if (onShow)
            onShow(shown.last());
    }
};

class FakeFileDialogs : public FileDialogs
{
public:
    // Answers in order; an empty queue or std::nullopt cancels.
    std::deque<std::optional<QString>> answers;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    std::optional<QString> openFile(const FileDialogRequest &r) override
    {
        openRequests.append(r);
        return next();
    }
    std::optional<QString> saveFile(const FileDialogRequest &r) override
    {
        saveRequests.append(r);
        return next();
    }

private:
    std::optional<QString> next()
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> a;
        a.swap(answers.front());
        answers.pop_front();
        return a;
    }
};

// What a popup looked like when it was shown.
struct ShownPopup
{
    QMenu *menu = nullptr;
    QPoint at; // global position
    QHash<QString, bool> enabled; // by item text
    QHash<QString, bool> checked;
};

class FakePopupMenus : public PopupMenus
{
public:
    QList<ShownPopup> shown;
    QString choose; // text of the item to trigger; empty closes the menu without a choice
    void popup(QMenu *menu, const QPoint &globalPos) override
    {
        ShownPopup p;
        p.menu = menu;
        p.at = globalPos;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            p.enabled.insert(a->text(), a->isEnabled());
            p.checked.insert(a->text(), a->isChecked());
            if (!choose.isEmpty() && a->text() == choose && a->isEnabled())
                chosen = a;
        }
        shown.append(p);
        if (chosen)
            chosen->trigger();
    }
};

class FakeSettingsStore : public SettingsStore
{
public:
    QHash<QString, QString> values; // "app/section/key"
    bool failWrites = false;
    QString GetSetting(const QString &app, const QString &section, const QString &key) override
    {
        return values.value(app + QLatin1Char('/') + section + QLatin1Char('/') + key);
    }
    bool SaveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override
    {
        if (failWrites)
            return false;
        values.insert(app + QLatin1Char('/') + section + QLatin1Char('/') + key, value);
        return true;
    }
};

class FakeInstanceLock : public InstanceLock
{
public:
    bool otherInstanceRunning = false;
    bool acquire() override { return !otherInstanceRunning; }
};

class FakeBusyCursor : public BusyCursor
{
public:
    bool busy = false;
    QList<bool> history;
    void setBusy(bool b) override
    {
        busy = b;
        history.append(b);
    }
    bool isBusy() const override { return busy; }
};

class FakeProgramStarter : public ProgramStarter
{
public:
    QStringList started;
    bool fail = false;
    bool start(const QString &commandLine, QString *error) override
    {
        started.append(commandLine);
        if (fail && error)
            *error = QStringLiteral("cannot start");
        return !fail;
    }
};

// Records each modal window instead of blocking; a test may act on it before it "closes".
class FakeModalRunner : public ModalRunner
{
public:
    QStringList titles;
    std::function<void(QDialog *)> onRun;
    void runModal(QDialog *dialog) override
    {
        titles.append(dialog->windowTitle());
        if (onRun)
            onRun(dialog);
    }
};

// Drives from a list the test sets; a root listed in unreadable is not ready, with that reason.
class FakeDrives : public Drives
{
public:
    QStringList mounted{QStringLiteral("/")};
    QHash<QString, QString> unreadable;
    QStringList roots() override { return mounted; }
    bool ready(const QString &root, QString *reason) override
    {
        if (!unreadable.contains(root))
            return true;
        if (reason)
            *reason = unreadable.value(root);
        return false;
    }
};

// Runs each call at once, answering queued as a thread would; or, with hold set, keeps each call
// until the test answers it: a folder that does not answer.
class FakeFolderWorker : public FolderWorker
{
public:
    struct Call
    {
        std::function<void()> work;
        QPointer<QObject> context;
        std::function<void()> answered;
    };
    bool hold = false;
    std::deque<Call> held;
    int calls = 0;

    void run(std::function<void()> work, QObject *context, std::function<void()> answered) override
    {
        ++calls;
        held.push_back({std::move(work), context, std::move(answered)});
        if (!hold)
            answer(held.size() - 1);
    }
    // A held call does its work now, and answers queued.
    void answer(std::size_t index)
    {
        Call call = std::move(held.at(index));
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
        call.work();
        if (call.context)
            QMetaObject::invokeMethod(call.context.data(), std::move(call.answered), Qt::QueuedConnection);
    }
};

// The two System Information lookups as the test sets them; records which were read.
class FakeSystemInfoSource : public SystemInfoSource
{
public:
    RawKeyValue commandLine;
    RawKeyValue programFolder;
    QStringList existingFiles;
    QList<Lookup> reads;
    QStringList fileTests;
    RawKeyValue read(Lookup lookup) override
    {
        reads.append(lookup);
        return lookup == Lookup::CommandLine ? commandLine : programFolder;
    }
    bool fileExists(const QString &path) override
    {
        fileTests.append(path);
        return existingFiles.contains(path);
    }
};

class FakePlatform
{
public:
    FakeMessageBoxes messages;
    FakeFileDialogs dialogs;
    FakePopupMenus popups;
    FakeSettingsStore settings;
    FakeInstanceLock instance;
    FakeBusyCursor cursor;
    FakeProgramStarter starter;
    FakeModalRunner modal;
    FakeSystemInfoSource sysInfo;
    FakeDrives drives;
    FakeFolderWorker folders;

    Platform platform()
    {
        Platform p;
        p.messages = &messages;
        p.dialogs = &dialogs;
        p.popups = &popups;
        p.settings = &settings;
        p.instance = &instance;
        p.cursor = &cursor;
        p.starter = &starter;
        p.modal = &modal;
        p.sysInfo = &sysInfo;
        p.drives = &drives;
        p.folders = &folders;
        p.executableDir = QStringLiteral("/opt/varnola/bin");
        return p;
    }
};
