/*
 * Drives the real main window with mouse and key events over a fake engine and platform, and
 * checks that its drive, folder and file lists move together. A test prepares real folders in a
 * temporary directory, acts on a list, then reads the lists back along with what the fakes
 * recorded: messages, busy cursor, popups, opened tracks. Listings go through the fake folder
 * worker, which either answers straight away or holds the call, so slow folders are played out
 * without waiting. The fakes are shared by pointer with the window, so a test can change their
 * script while it runs.
 */
#include "app/main_window.h"
#include "ui/browser/browser.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "core/listing/folder_listing.h"
#include "core/paths/paths.h"
#include "ui/help_about/help_about.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_panel.h"
#include "support/fake_engine.h"
#include "support/fake_platform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Handed to the fake as drive B's reason and expected back unchanged in the message box.
const QString kNoMedium = QStringLiteral("No medium found");
// The system's English wording for a missing path; the tests compare it letter for letter.
const QString kMissing = QStringLiteral("No such file or directory");

// Texts of the rows starting at from. Passing the folder list's ancestor count skips the way down
// to the open folder and leaves its subfolders.
QStringList names(const QListWidget *list, int from = 0)
{
    QStringList out;
    for (int i = from; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Three drives in a temporary folder: A holds music, B cannot be read, C holds one folder.
//   A/music/{a.mp3, B.MP3, c.wav, .hidden.mp3, sub1/, Sub2/, .hid/}   A/other/   C/x/
struct BrowserFixture
{
    // Declared before the engine, the fakes and the window, because members are destroyed in
    // reverse order: the window goes first, while what it points to and the folders it shows still
    // exist.
    QTemporaryDir tmp;
    FakeEngine engine;
    FakePlatform fake;
    std::unique_ptr<frmMP3main> w;
    const MainControls *ui = nullptr;
    QString driveA, driveB, driveC, music;

    BrowserFixture()
    {
        // The tests compare paths as text with what the lists report, so the drives and folders
        // are built on this one form of the temporary path.
        const QString base = folders::normalFolder(tmp.path());
        driveA = base + QStringLiteral("/A");
        driveB = base + QStringLiteral("/B");
        driveC = base + QStringLiteral("/C");
        music = driveA + QStringLiteral("/music");
        for (const QString &folder : {music + "/sub1", music + "/Sub2", music + "/.hid", driveA + "/other",
                                      driveB, driveC + "/x"})
            QDir().mkpath(folder);
        for (const char *name : {"a.mp3", "B.MP3", "c.wav", ".hidden.mp3"})
            touch(music + QLatin1Char('/') + QLatin1String(name));
        // The root "/" is mounted too, so a path under A lies inside two roots. The tests expect
        // the deeper one: with music open the drive list must show A, not "/".
        fake.drives.mounted = {QStringLiteral("/"), driveA, driveB, driveC};
        // B's folder does exist on disk; it is the fake's answer alone that makes the drive
        // unreadable.
        fake.drives.unreadable.insert(driveB, kNoMedium);
        w = std::make_unique<frmMP3main>(&engine, fake.platform());
        ui = &w->controls();
        // A new window opens in the process's working folder, so it is moved to a known place
        // before a test starts.
        ui->Dir1->setPath(music);
        w->show(); // lays the lists out, so their items have places to click
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Forgets the cursor changes made while the fixture was being set up, so that a test can
        // read the first entry, or the absence of entries, as the result of its own action.
        fake.cursor.history.clear();
    }

    // Opening for writing is enough to create the empty file, and QFile closes it on leaving. The
    // tests need just the name, as the engine is a fake.
    static void touch(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }

    // Row of the first entry with exactly this text, or -1 when there is none. Rows carry a
    // folder's last name, so "A" finds the ancestor row of drive A while music is open.
    int dirRow(const QString &text) const
    {
        const auto found = ui->Dir1->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? -1 : ui->Dir1->row(found.first());
    }

    // Opens a listed folder as a user would, with real mouse events. The name must be in the list,
    // since the row is used unchecked.
    void doubleClickFolder(const QString &text) const
    {
        QListWidgetItem *it = ui->Dir1->item(dirRow(text));
        ui->Dir1->scrollToItem(it); // the list shows only a few entries at a time
        // Taken after the scroll, which moves the entry within the viewport; a rectangle read
        // earlier could point at another row.
        const QRect r = ui->Dir1->visualItemRect(it);
        // A double-click is a click and then the second press.
        QTest::mouseClick(ui->Dir1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(ui->Dir1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // The name must be listed: the first match is taken without a check.
    void selectFile(const QString &name) const
    {
        const auto found = ui->File1->findItems(name, Qt::MatchExactly);
        ui->File1->setCurrentItem(found.first());
    }

    // The user settles on a drive in the drive list.
    void chooseDrive(const QString &root) const { ui->Drive1->setCurrentIndex(ui->Drive1->findText(root)); }

    // The lists show folder, and the file list holds the two tracks of music when it is music.
    void expectShowing(const QString &folder, const QString &drive) const
    {
        // A failed comparison returns from this helper, not from the test that called it: the test
        // is marked as failed, but by default its next lines still run.
        QCOMPARE(ui->Dir1->Path(), folder);
        QCOMPARE(ui->File1->Path(), folder);
        QCOMPARE(ui->Drive1->Drive(), drive);
        // The expected names also pin the filter and the order: B.MP3 counts as a track despite
        // its capitals, c.wav and .hidden.mp3 are left out, and a comes before B. In other folders
        // the caller has to check the files itself.
        if (folder == music)
            QCOMPARE(names(ui->File1), (QStringList{"a.mp3", "B.MP3"}));
    }
};

// The browser gives up on a folder when this timer fires (2 s after it asked).
void giveUp(Browser *browser)
{
    // A running timer proves that a listing is still awaited; without one there would be nothing
    // to give up on.
    QVERIFY(browser->patience()->isActive());
    QCOMPARE(browser->patience()->interval(), 2000);
    // Emits the timer's signal by name. The direct connection runs the browser's reaction before
    // the call returns, so the caller can check the outcome on the next line without waiting 2 s.
    QVERIFY(QMetaObject::invokeMethod(browser->patience(), "timeout", Qt::DirectConnection));
}

// The message expected for a silent folder; it names the full path that was asked for, not the
// folder still shown.
QString noAnswer(const QString &folder)
{
    return QStringLiteral("The folder does not answer: ") + folder;
}

// Builds the event by hand so that the button that caused it and the set of buttons held can be
// chosen separately. For a right press while left is down, button is right and buttons is left
// plus right.
QMouseEvent press(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, QPointF(5, 5), QPointF(105, 105), button, buttons,
                       Qt::NoModifier);
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. The class has no fields: a test builds its own
// fixture, so folders, fakes and window start afresh for it and for each of its data rows.
class TestBrowser : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests and fixes the default locale, so that results depending on it do
    // not vary with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Start-up and the three lists.
    void startShowsTheWorkingFolderQuietly()
    {
        BrowserFixture f;
        // The working folder belongs to the whole process. It is switched just long enough to
        // build the second window and put back before the checks, because a failing check leaves
        // the function at once.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f.music));
        frmMP3main w(&f.engine, f.fake.platform());
        QDir::setCurrent(before);
        QCOMPARE(w.controls().Dir1->Path(), f.music);
        QCOMPARE(w.controls().File1->Path(), f.music);
        QCOMPARE(names(w.controls().File1), (QStringList{"a.mp3", "B.MP3"}));
        QCOMPARE(w.controls().Drive1->Drive(), f.driveA);
        // A start in a folder that answers promptly leaves the busy cursor alone. The fixture
        // cleared the history, so even a brief on and off by the second window would show here.
        QVERIFY(f.fake.cursor.history.isEmpty());
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void listsShowAncestorsSubfoldersAndTracks()
    {
        BrowserFixture f;
        QCOMPARE(f.ui->Drive1->roots(), f.fake.drives.mounted);
        f.expectShowing(f.music, f.driveA);
        // The chain runs from "/" down to the open folder, both included. If music were
        // /t/A/music, it would be "/", /t, /t/A and /t/A/music: four entries, so the current row
        // is 3 and the subfolders start at row 4.
        const QStringList chain = folders::ancestorsOf(f.music);
        QCOMPARE(f.ui->Dir1->ancestorCount(), chain.size());
        for (int i = 0; i < chain.size(); ++i) {
            QCOMPARE(f.ui->Dir1->folderAt(i), chain.at(i));
            QCOMPARE(f.ui->Dir1->item(i)->text(), folders::folderName(chain.at(i)));
        }
        QCOMPARE(f.ui->Dir1->item(0)->text(), QStringLiteral("/"));
        // The hidden folder .hid is missing, and the order ignores case.
        QCOMPARE(names(f.ui->Dir1, chain.size()), (QStringList{"sub1", "Sub2"}));
        QCOMPARE(f.ui->Dir1->folderAt(chain.size()), f.music + "/sub1");
        QCOMPARE(f.ui->Dir1->currentRow(), chain.size() - 1); // the open folder
        QVERIFY(f.ui->File1->FileName().isEmpty());
        f.selectFile(QStringLiteral("B.MP3"));
        QCOMPARE(f.ui->File1->FileName(), QStringLiteral("B.MP3"));
        QCOMPARE(f.ui->File1->ListCount(), 2);
        QCOMPARE(f.ui->File1->List(1), QStringLiteral("B.MP3"));
        QVERIFY(f.ui->File1->Selected(1) && !f.ui->File1->Selected(0));
        // Indexes outside the list are allowed: with two files, row 2 gives an empty name and row
        // -1 counts as not selected.
        QVERIFY(f.ui->File1->List(2).isEmpty() && !f.ui->File1->Selected(-1));
    }

    void openingFoldersByDoubleClickAndEnter()
    {
        BrowserFixture f;
        QSignalSpy changes(f.ui->Dir1, &DirList::Change);
        QList<bool> busyWhileListing;
        const QObject listening; // ends the connection before the list it fills goes away
        // The file list's model is reset when the list is refilled, so this samples the cursor in
        // the middle of a listing, which a check made after the double-click would be too late to
        // see.
        QObject::connect(f.ui->File1->model(), &QAbstractItemModel::modelReset, &listening,
                         [&] { busyWhileListing.append(f.fake.cursor.busy); });

        f.doubleClickFolder(QStringLiteral("Sub2"));
        QCOMPARE(changes.count(), 1);
        f.expectShowing(f.music + "/Sub2", f.driveA);
        QVERIFY(names(f.ui->File1).isEmpty());

        // Enter on an ancestor goes up to it.
        f.ui->Dir1->setCurrentRow(f.dirRow(QStringLiteral("A")));
        // Sub2 is open now, so "A" is two levels up; one key press has to jump there directly.
        QTest::keyClick(f.ui->Dir1, Qt::Key_Return);
        QCOMPARE(changes.count(), 2);
        f.expectShowing(f.driveA, f.driveA);
        QCOMPARE(names(f.ui->Dir1, f.ui->Dir1->ancestorCount()), (QStringList{"music", "other"}));

        // Two folders were opened, so there are two samples, both taken while the cursor was busy.
        // A third entry would mean that the file list was filled more than once for one opening.
        QCOMPARE(busyWhileListing, (QList<bool>{true, true}));
        QVERIFY(!f.fake.cursor.busy);
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void driveChangeGoesToTheDrivesCurrentFolder()
    {
        BrowserFixture f;
        f.chooseDrive(f.driveC); // never visited: its root
        f.expectShowing(f.driveC, f.driveC);
        // The first recorded change must switch the cursor on, and by the end it must be off
        // again.
        QVERIFY(f.fake.cursor.history.first() && !f.fake.cursor.busy);
        f.doubleClickFolder(QStringLiteral("x"));
        // A was left while music was open, not its root, so coming back must restore music. The
        // same is then checked for C and its folder x.
        f.chooseDrive(f.driveA);
        f.expectShowing(f.music, f.driveA);
        f.chooseDrive(f.driveC);
        f.expectShowing(f.driveC + "/x", f.driveC);

        // Writing the drive of the folder shown keeps that folder.
        QVERIFY(f.ui->Dir1->setPath(f.driveC));
        QCOMPARE(f.ui->Dir1->Path(), f.driveC + "/x");

        // A remembered folder that has gone leaves the drive's root.
        f.chooseDrive(f.driveA);
        // Removed while A is shown, so that the loss is discovered on the way back to C. Falling
        // back to the root is silent, as the message check at the end confirms.
        QVERIFY(QDir(f.driveC + "/x").removeRecursively());
        f.chooseDrive(f.driveC);
        f.expectShowing(f.driveC, f.driveC);
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void unreadableDriveReturnsToThePreviousOne()
    {
        BrowserFixture f;
        f.selectFile(QStringLiteral("a.mp3"));
        f.chooseDrive(f.driveB);

        QCOMPARE(f.fake.messages.shown.size(), 1);
        const ShownMessage m = f.fake.messages.shown.first();
        // The reason given by the drive reaches the user as it is, with no text added around it.
        QCOMPARE(m.text, kNoMedium);
        QCOMPARE(m.icon, MessageBoxes::Icon::Information);
        QCOMPARE(m.title, QStringLiteral("Varnola"));
        // The drive list had already moved to B when the failure came, so it has to be set back to
        // A as well.
        f.expectShowing(f.music, f.driveA);
        QVERIFY(!f.fake.cursor.busy);

        // The lists stay usable.
        f.doubleClickFolder(QStringLiteral("sub1"));
        f.expectShowing(f.music + "/sub1", f.driveA);
        f.chooseDrive(f.driveC);
        f.expectShowing(f.driveC, f.driveC);
        // Still the one message from B: the moves after it must not report anything.
        QCOMPARE(f.fake.messages.shown.size(), 1);
    }

    void vanishedFolderIsReportedAndTheListsStayUsable()
    {
        BrowserFixture f;
        QSignalSpy changes(f.ui->Dir1, &DirList::Change);
        // The list was read before the removal and still has the row, so the double-click asks for
        // a folder that is no longer there.
        QVERIFY(QDir(f.music + "/sub1").removeRecursively());
        f.doubleClickFolder(QStringLiteral("sub1"));
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown.first().text, kMissing);
        QCOMPARE(f.fake.messages.shown.first().icon, MessageBoxes::Icon::Information);
        QCOMPARE(f.fake.messages.shown.first().title, QStringLiteral("Varnola"));
        // Change stands for a folder really opened; a failed attempt must not send it, or the file
        // list would be told to follow.
        QCOMPARE(changes.count(), 0);
        f.expectShowing(f.music, f.driveA);
        QVERIFY(!f.fake.cursor.busy);

        QString reason;
        // Called directly, setPath reports failure through its result and the reason text, and
        // leaves the path as it was.
        QVERIFY(!f.ui->Dir1->setPath(f.driveA + "/nowhere", &reason));
        QCOMPARE(reason, kMissing);
        QCOMPARE(f.ui->Dir1->Path(), f.music);

        f.doubleClickFolder(QStringLiteral("Sub2"));
        f.expectShowing(f.music + "/Sub2", f.driveA);
    }

    void refreshRereadsTheFolder()
    {
        BrowserFixture f;
        BrowserFixture::touch(f.music + "/d.mp3");
        // The fake triggers the named item as soon as the menu is shown, so the refresh is chosen
        // during the mouse press below.
        f.fake.popups.choose = QStringLiteral("Refresh");
        QTest::mousePress(f.ui->File1->viewport(), Qt::RightButton);
        QCOMPARE(names(f.ui->File1), (QStringList{"a.mp3", "B.MP3", "d.mp3"}));
        QCOMPARE(f.ui->Dir1->Path(), f.music);
        QVERIFY(f.fake.messages.shown.isEmpty());

        // The folder has gone: one message, an empty list, and the folder list still works.
        QVERIFY(QDir(f.music).removeRecursively());
        // Triggers the action itself, without the popup. The folder list keeps its rows after the
        // failure, which is why "A" can still be double-clicked.
        f.ui->mnuRefresh->trigger();
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown.first().text, kMissing);
        QCOMPARE(f.fake.messages.shown.first().icon, MessageBoxes::Icon::Information);
        QCOMPARE(f.ui->File1->ListCount(), 0);
        f.doubleClickFolder(QStringLiteral("A"));
        f.expectShowing(f.driveA, f.driveA);
    }

    // The file-options popup.
    void popupStates_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("currentFile");
        QTest::addColumn<int>("entries");
        // Three places to click, with or without a selected file, and with an empty or a filled
        // playlist: 3 x 2 x 2 = 12 rows.
        for (const char *target : {"Dir1", "File1", "lblMP3display"}) {
            for (const bool file : {false, true}) {
                for (const int entries : {0, 2}) {
                    QTest::addRow("%s, %s, %d entries", target, file ? "a file" : "no file", entries)
                        << QString::fromLatin1(target) << file << entries;
                }
            }
        }
    }

    void popupStates()
    {
        QFETCH(QString, target);
        QFETCH(bool, currentFile);
        QFETCH(int, entries);
        BrowserFixture f;
        for (int i = 0; i < entries; ++i)
            f.ui->playlist->append(QStringLiteral("/m/%1.mp3").arg(i));
        if (currentFile)
            f.selectFile(QStringLiteral("a.mp3"));
        // Start from the opposite states, so only the popup's own update can give the right ones.
        f.ui->mnuPlay->setEnabled(!currentFile);
        f.ui->mnuAdd->setEnabled(!currentFile);
        f.ui->mnuClear2->setEnabled(entries == 0);

        // The lists receive mouse events through their viewports, while the label takes its own.
        // The cast gives the branches of the conditional one common type.
        QWidget *widget = target == QLatin1String("Dir1")    ? f.ui->Dir1->viewport()
                          : target == QLatin1String("File1") ? f.ui->File1->viewport()
                                                             : static_cast<QWidget *>(f.ui->lblMP3display);
        // Over the second file, which must not become the current one.
        const QPoint at = target == QLatin1String("File1")
                              ? f.ui->File1->visualItemRect(f.ui->File1->item(1)).center()
                              : QPoint(3, 3);
        QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, at);

        QCOMPARE(f.fake.popups.shown.size(), 1);
        // The fake noted the items' states at the moment of showing, so these values prove that
        // the menu was updated before it opened, not after.
        const ShownPopup p = f.fake.popups.shown.first();
        QCOMPARE(p.menu, f.ui->mnuFileOptions);
        QCOMPARE(p.enabled.value(QStringLiteral("Play Selection")), currentFile);
        QCOMPARE(p.enabled.value(QStringLiteral("Add To Playlist")), currentFile);
        QCOMPARE(p.enabled.value(QStringLiteral("Clear Playlist")), entries > 0);
        QCOMPARE(p.enabled.value(QStringLiteral("Refresh")), true);
        // The right press must leave the selection alone: the file chosen before stays chosen, and
        // the second file under the pointer does not take its place.
        QCOMPARE(f.ui->File1->FileName(), currentFile ? QStringLiteral("a.mp3") : QString());
        QCOMPARE(f.ui->File1->Selected(1), false);
        QCOMPARE(f.ui->Dir1->Path(), f.music);
    }

    // Qt makes an item current, unselected, when the list gets the focus: no file to play or add.
    void currentItemThatIsNotSelectedEnablesNoFileItems()
    {
        BrowserFixture f;
        f.ui->File1->clearSelection();
        // NoUpdate moves the current row without touching the selection, which reproduces the
        // state that focus brings about. The next check makes sure that the case really holds.
        f.ui->File1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QVERIFY(f.ui->File1->currentItem() && !f.ui->File1->currentItem()->isSelected());
        // Both items start enabled, so the popup has to switch them off itself for the test to
        // pass.
        f.ui->mnuPlay->setEnabled(true);
        f.ui->mnuAdd->setEnabled(true);
        const QPoint at = f.ui->File1->visualItemRect(f.ui->File1->item(1)).center();
        QTest::mousePress(f.ui->File1->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(f.ui->File1->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QCOMPARE(f.fake.popups.shown.size(), 1);
        QCOMPARE(f.fake.popups.shown.first().enabled.value(QStringLiteral("Play Selection")), false);
        QCOMPARE(f.fake.popups.shown.first().enabled.value(QStringLiteral("Add To Playlist")), false);
    }

    void onlyTheRightButtonAloneOpensThePopup_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        // The buttons down at the time of the event, including the one just pressed. The popups
        // column is the number expected for one widget.
        QTest::addColumn<Qt::MouseButtons>("held");
        QTest::addColumn<int>("popups");
        QTest::addColumn<bool>("secondPress"); // a press soon after another comes as a double-click
        QTest::newRow("right") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << 1 << false;
        QTest::newRow("right, second press")
            << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << 1 << true;
        QTest::newRow("left, second press") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << 0 << true;
        QTest::newRow("left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << 0 << false;
        QTest::newRow("middle") << Qt::MiddleButton << Qt::MouseButtons(Qt::MiddleButton) << 0 << false;
        QTest::newRow("right while left is down")
            << Qt::RightButton << (Qt::LeftButton | Qt::RightButton) << 0 << false;
        QTest::newRow("left while right is down")
            << Qt::LeftButton << (Qt::LeftButton | Qt::RightButton) << 0 << false;
        QTest::newRow("right while middle is down")
            << Qt::RightButton << (Qt::MiddleButton | Qt::RightButton) << 0 << false;
    }

    void onlyTheRightButtonAloneOpensThePopup()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::MouseButtons, held);
        QFETCH(int, popups);
        QFETCH(bool, secondPress);
        BrowserFixture f;
        // The same event goes to three widgets of one window, so the fake counts them together.
        for (QWidget *widget : {f.ui->Dir1->viewport(), f.ui->File1->viewport(),
                                static_cast<QWidget *>(f.ui->lblMP3display)}) {
            const auto type = secondPress ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
            QMouseEvent e = press(type, button, held);
            QCoreApplication::sendEvent(widget, &e);
        }
        // One popup per widget makes 3 x 1 = 3 for an accepted press; a refused one gives 3 x 0 =
        // 0.
        QCOMPARE(f.fake.popups.shown.size(), 3 * popups);
    }

    // Dragging tracks out of the file list.
    void dragCarriesTheSelectedFullPaths()
    {
        BrowserFixture f;
        BrowserFixture::touch(f.music + "/z z.mp3");
        // The new file sorts last, so the rows are a.mp3, B.MP3 and "z z.mp3". Selecting rows 2
        // and 0 leaves a gap, which shows that the unselected B.MP3 is not carried along.
        f.ui->File1->Refresh();
        // Selected last-first: the paths still come in list order.
        f.ui->File1->item(2)->setSelected(true);
        f.ui->File1->item(0)->setSelected(true);
        const QModelIndexList selected = f.ui->File1->selectionModel()->selectedIndexes();
        // mimeData returns a new object that belongs to the caller, hence the unique_ptr.
        std::unique_ptr<QMimeData> mime(f.ui->File1->model()->mimeData(selected));
        QVERIFY(mime->hasFormat(QStringLiteral("text/uri-list")));
        QCOMPARE(mime->urls(), (QList<QUrl>{QUrl::fromLocalFile(f.music + "/a.mp3"),
                                            QUrl::fromLocalFile(f.music + "/z z.mp3")}));
        QCOMPARE(f.ui->File1->model()->mimeTypes(), QStringList{"text/uri-list"});
        QVERIFY(f.ui->File1->dragEnabled());
    }

    // Names from old collections and other systems: a folder and a track whose bytes are no UTF-8
    // are shown with replacement characters, and opened, played and dragged by their bytes.
    void namesThatAreNoUtf8AreOpenedPlayedAndDragged()
    {
        BrowserFixture f;
        // The literal is split because a hex escape takes in all the hex digits that follow it:
        // written in one piece, the F of Folder would become part of the escape.
        const QByteArray folder = QFile::encodeName(f.music) + "/Bad\xFF\xFE" "Folder";
        const QByteArray track = folder + "/song\xFF\xFE.mp3";
        // The folder and its files are made with system calls on raw bytes, since a QString
        // decoded as UTF-8 could not carry these names unchanged.
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // QTemporaryDir cannot remove what Qt cannot list.
        const auto removeFolder = qScopeGuard([&] {
            // The guard runs on every way out, failed checks included, and before the fixture is
            // destroyed, as it was declared later. The error code keeps remove_all from throwing
            // for a file system error.
            std::error_code ec;
            std::filesystem::remove_all(folder.toStdString(), ec);
        });
        for (const QByteArray &file : {track, folder + "/Caf\xE9.mp3"}) {
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // Setting the same path again makes the list pick up the folder that was just created.
        QVERIFY(f.ui->Dir1->setPath(f.music));

        // Each invalid byte is shown as one replacement character, so the two bytes FF FE give
        // two. The lookup goes by this display text, while the checks below compare the real
        // bytes.
        f.doubleClickFolder(QString::fromUtf8("Bad\uFFFD\uFFFDFolder"));
        QCOMPARE(paths::encode(f.ui->Dir1->Path()), folder);
        QCOMPARE(paths::encode(f.ui->File1->Path()), folder);
        QCOMPARE(names(f.ui->File1), (QStringList{QString::fromUtf8("Caf\uFFFD.mp3"),
                                                  QString::fromUtf8("song\uFFFD\uFFFD.mp3")}));
        QVERIFY(f.fake.messages.shown.isEmpty());

        QListWidgetItem *song = f.ui->File1->item(1);
        const QRect r = f.ui->File1->visualItemRect(song);
        QTest::mouseClick(f.ui->File1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(f.ui->File1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        // The double-click opens the track once and also puts it in the playlist, where it is item
        // 0.
        QCOMPARE(f.engine.opened.size(), 1);
        QCOMPARE(paths::encode(f.engine.opened.first()), track);
        QCOMPARE(paths::encode(f.ui->playlist->item(0)), track);
        QCOMPARE(f.ui->playlist->data(f.ui->playlist->index(0), Qt::DisplayRole).toString(),
                 paths::display(paths::decode(track)));
        QCOMPARE(f.ui->lblMP3display->text(), QString::fromUtf8("Song\uFFFD\uFFFD"));

        // Dragged out: the uri-list holds the bytes, percent-encoded; dropped on the playlist, the
        // same file comes back.
        f.ui->File1->item(0)->setSelected(true);
        // The song is still selected from the clicks, so together with row 0 the selection holds
        // both files.
        const QModelIndexList selected = f.ui->File1->selectionModel()->selectedIndexes();
        std::unique_ptr<QMimeData> mime(f.ui->File1->model()->mimeData(selected));
        // The slash is excluded from the encoding, as it would otherwise become %2F. The invalid
        // bytes turn into their hex values: FF FE is written %FF%FE.
        const QByteArray encodedFolder = folder.toPercentEncoding("/");
        QCOMPARE(mime->data(QStringLiteral("text/uri-list")),
                 "file://" + encodedFolder + "/Caf%E9.mp3\r\nfile://" + encodedFolder + "/song%FF%FE.mp3\r\n");
        // Emptied first, so that the two items counted below can come from the drop alone.
        f.ui->playlist->clear();
        f.w->playlistPanel()->lstPlaylist_OLEDragDrop(mime.get());
        QCOMPARE(f.ui->playlist->count(), 2);
        QCOMPARE(paths::encode(f.ui->playlist->item(0)), folder + "/Caf\xE9.mp3");
        QCOMPARE(paths::encode(f.ui->playlist->item(1)), track);
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    // Keys and the drive list.
    void f1InTheDriveAndFolderListsOpensHelp_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("Drive1") << "Drive1";
        QTest::newRow("Dir1") << "Dir1";
    }

    void f1InTheDriveAndFolderListsOpensHelp()
    {
        QFETCH(QString, target);
        BrowserFixture f;
        QWidget *widget = target == QLatin1String("Drive1") ? static_cast<QWidget *>(f.ui->Drive1)
                                                            : static_cast<QWidget *>(f.ui->Dir1);
        // The test looks at the increase, so it does not depend on where the counter starts.
        const int before = f.w->helpAbout()->helpOpenings();
        QTest::keyClick(widget, Qt::Key_F1);
        QCOMPARE(f.w->helpAbout()->helpOpenings(), before + 1);
        // A neighbouring key as a counter-check: help must answer to F1, not to whatever key is
        // pressed.
        QTest::keyClick(widget, Qt::Key_F2);
        QCOMPARE(f.w->helpAbout()->helpOpenings(), before + 1);
        f.expectShowing(f.music, f.driveA);
    }

    // Folders that do not answer (a network mount whose server has gone): the listing is held by
    // the fake worker until the test answers it.
    void aFolderThatAnswersLateIsShownWhenItAnswers()
    {
        BrowserFixture f;
        f.fake.folders.hold = true;
        f.doubleClickFolder(QStringLiteral("sub1"));
        // The double-click returns although the folder has not answered: the browser is waiting,
        // not blocked.
        QVERIFY(f.w->browser()->listing());
        QVERIFY(f.fake.cursor.busy);
        f.expectShowing(f.music, f.driveA); // nothing moves before the folder answers

        f.fake.folders.answer(0);
        // The fake does the work inside answer but queues the reply, so the event loop has to run
        // before the lists can change.
        QTRY_VERIFY(!f.w->browser()->listing());
        f.expectShowing(f.music + "/sub1", f.driveA);
        QVERIFY(!f.fake.cursor.busy);
        // The timer has to be stopped by the answer; left running, it would later report a folder
        // that did answer.
        QVERIFY(!f.w->browser()->patience()->isActive());
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void aLateAnswerNeverOverwritesANewerChoice()
    {
        BrowserFixture f;
        f.fake.folders.hold = true;
        f.doubleClickFolder(QStringLiteral("sub1"));
        // Only sub1 stays held, at index 0. The call for Sub2 is added at index 1 and, with hold
        // off, answered and removed at once, which leaves sub1 as the one to answer later.
        f.fake.folders.hold = false;
        f.doubleClickFolder(QStringLiteral("Sub2"));
        f.expectShowing(f.music + "/Sub2", f.driveA);
        QVERIFY(!f.fake.cursor.busy);

        f.fake.folders.answer(0); // sub1, at last
        // The late reply is a queued call, so without running events the checks below would pass
        // before it had even arrived. The second pass handles what the first one may have posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        f.expectShowing(f.music + "/Sub2", f.driveA);
        QVERIFY(!f.fake.cursor.busy);
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void aFolderSilentFor2sCountsAsUnreadable_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("asked"); // relative to the temporary folder's A
        QTest::newRow("folder opened") << "folder" << "/music/sub1";
        QTest::newRow("drive chosen") << "drive" << "C";
        QTest::newRow("refresh") << "refresh" << "/music";
    }

    void aFolderSilentFor2sCountsAsUnreadable()
    {
        QFETCH(QString, action);
        QFETCH(QString, asked);
        BrowserFixture f;
        BrowserFixture::touch(f.music + "/d.mp3"); // what a refresh would show
        f.fake.folders.hold = true;
        QString target;
        if (action == QLatin1String("folder")) {
            f.doubleClickFolder(QStringLiteral("sub1"));
            target = f.driveA + asked;
        } else if (action == QLatin1String("drive")) {
            f.chooseDrive(f.driveC);
            target = f.driveC;
        } else {
            f.ui->mnuRefresh->trigger();
            target = f.driveA + asked;
        }
        QVERIFY(f.fake.cursor.busy);
        // One action asks for one listing, so index 0 below is certain to be the call that was
        // given up on.
        QCOMPARE(f.fake.folders.held.size(), size_t(1));

        giveUp(f.w->browser());
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown.first().text, noAnswer(target));
        QCOMPARE(f.fake.messages.shown.first().icon, MessageBoxes::Icon::Information);
        QCOMPARE(f.fake.messages.shown.first().title, QStringLiteral("Varnola"));
        // For the chosen drive this also means that the drive list has gone back from C to A.
        f.expectShowing(f.music, f.driveA); // a, B: not the refreshed list
        QVERIFY(!f.fake.cursor.busy);

        // The answer that comes after all is dropped.
        f.fake.folders.answer(0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        f.expectShowing(f.music, f.driveA);
        QCOMPARE(f.fake.messages.shown.size(), 1);

        // The lists stay usable.
        f.fake.folders.hold = false;
        f.doubleClickFolder(QStringLiteral("Sub2"));
        f.expectShowing(f.music + "/Sub2", f.driveA);
    }

    void startedInAFolderThatDoesNotAnswer()
    {
        BrowserFixture f;
        // Set after the fixture's own window has been filled, so the call held is the first
        // listing of the window built below.
        f.fake.folders.hold = true;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f.music));
        frmMP3main w(&f.engine, f.fake.platform());
        QDir::setCurrent(before);
        const MainControls &ui = w.controls();
        // The window can show at once: empty lists, the busy cursor.
        QCOMPARE(ui.Dir1->count(), 0);
        QCOMPARE(ui.File1->count(), 0);
        QVERIFY(f.fake.cursor.busy);
        QVERIFY(f.fake.messages.shown.isEmpty());

        // This is the second window's browser; the fixture's window has nothing pending.
        giveUp(w.browser());
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown.first().text, noAnswer(f.music));
        QCOMPARE(f.fake.messages.shown.first().icon, MessageBoxes::Icon::Information);
        QCOMPARE(ui.Dir1->count(), 0);
        QCOMPARE(ui.File1->count(), 0);
        // The drive follows from the working folder's path, so it is shown even though the folder
        // could not be listed.
        QCOMPARE(ui.Drive1->Drive(), f.driveA);
        QVERIFY(!f.fake.cursor.busy);

        f.fake.folders.answer(0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The reply dropped here is for the start folder: once given up on, it must not fill the
        // empty lists afterwards.
        QCOMPARE(ui.Dir1->count(), 0);

        // Another drive is listed as ever.
        f.fake.folders.hold = false;
        // Works on the second window's list directly, because the fixture's chooseDrive would act
        // on the other window.
        ui.Drive1->setCurrentIndex(ui.Drive1->findText(f.driveC));
        QCOMPARE(ui.Dir1->Path(), f.driveC);
        QCOMPARE(ui.File1->Path(), f.driveC);
        QCOMPARE(f.fake.messages.shown.size(), 1);
    }

    void openingTheDriveListPicksUpNewVolumes()
    {
        BrowserFixture f;
        QSignalSpy changes(f.ui->Drive1, &DriveList::Change);
        // D is never created on disk; the drive list learns of it from the fake's roots alone.
        const QString driveD = QDir(f.tmp.path()).filePath(QStringLiteral("D"));
        f.fake.drives.mounted.append(driveD);
        f.fake.drives.mounted.removeOne(f.driveC);
        f.ui->Drive1->showPopup();
        f.ui->Drive1->hidePopup();
        // C has gone and D is there, in the order the platform gives.
        QCOMPARE(f.ui->Drive1->roots(), (QStringList{"/", f.driveA, f.driveB, driveD}));
        QCOMPARE(f.ui->Drive1->Drive(), f.driveA);
        // Refilling the list keeps A chosen and must not look like a choice by the user, which
        // would set off a new listing.
        QCOMPARE(changes.count(), 0);
    }
};

// Supplies main with a QApplication, which widgets need, and runs the class. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
