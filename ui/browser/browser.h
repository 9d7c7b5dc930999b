#pragma once

#include "ui/browser/browser_controls.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <chrono>
#include <optional>

class WindowContext;
namespace folders {
struct FolderView;
}

// The drive, folder and file lists working together, and the file-options popup.
class Browser : public QObject
{
    Q_OBJECT
public:
    Browser(WindowContext &context, const BrowserControls &controls, QObject *parent = nullptr);

    void Drive1_Change();
    void Dir1_Change();
    // The user opens a folder of the folder list.
    void Dir1_DblClick(const QString &folder);
    void Drive1_KeyDown(int keyCode);
    void Dir1_KeyDown(int keyCode);
    // MouseDown of Dir1, File1 and (from the title display) lblMP3display; button as the program
    // counts them: 1 left, 2 right, 4 middle, added up when several are down.
    void FileOptions_MouseDown(int button, const QPoint &globalPos);
    void mnuRefresh_Click();

    // How long the window waits for a listing before it goes on and takes the answer when it
    // comes; and how long a folder may take before it counts as one that does not answer.
    static constexpr std::chrono::milliseconds kBriefWait{30};
    static constexpr std::chrono::milliseconds kPatience{2000};
    // Whether a listing is under way.
    bool listing() const { return m_pending != 0; }
    // For tests: the timer that gives up on a folder.
    QTimer *patience() { return &m_patience; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a listing is for: the start-up folder, a drive, a folder opened, the file list again.
    enum class Visit { Start, Drive, Folder, Files };
    // Reads off the window's thread; the lists change only when the answer comes, and only when
    // no newer listing was asked for meanwhile.
    void visit(Visit kind, const QString &target);
    void answered(quint64 serial, const folders::FolderView &view);
    void noAnswer();
    void showReason(const QString &reason);
    // The drive list back on the drive of the folder shown, without a change.
    void driveBackToShownFolder();

    WindowContext &m_ctx;
    const BrowserControls m_ui;
    quint64 m_serial = 0;  // of the latest listing asked for
    quint64 m_pending = 0; // of the listing under way; 0 for none
    Visit m_pendingKind = Visit::Start;
    QString m_pendingTarget;
    QTimer m_patience;
    // The tracks read with the folder that Dir1 is being moved to, for Dir1_Change.
    std::optional<QStringList> m_arrivedFiles;
};
