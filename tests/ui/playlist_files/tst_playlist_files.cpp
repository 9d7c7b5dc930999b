/*
 * Drives the real main window against a fake engine, fake dialogs, message boxes, cursor and
 * folder worker, and checks what opening and saving playlist files does to the list, the panel,
 * the engine and the disk. A test queues the dialog's answer first and then runs the command,
 * because the dialog is answered from that queue while the command runs. Loads reach the window
 * either through the open dialog or through a pending path, as from the command line. Reads can
 * also be held back, so that late or silent files can be played out without real waiting. Files
 * live in a temporary directory that belongs to a single test run.
 */
#include "support/failing_save_file.h"
#include "support/test_files.h"

#include "app/main_window.h"
#include "core/paths/paths.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_panel.h"
#include "ui/playlist/playlist_view.h"
#include "ui/playlist_files/playlist_files.h"
#include "support/fake_engine.h"
#include "support/fake_platform.h"
#include "platform/platform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

namespace {
// Expected title of the message boxes, and also the text of the track display when no track could
// be opened.
const QString kVarnola = QStringLiteral("Varnola");

// The member order matters: the window takes pointers into engine and fake, so they are built
// before it and destroyed after it. The reference ui is bound from w and therefore has to follow
// it.
struct Fixture
{
    FakeEngine engine;
    FakePlatform fake;
    QTemporaryDir dir;
    frmMP3main w{&engine, fake.platform()};
    const MainControls &ui = w.controls();

    QString path(const QString &name) const { return dir.filePath(name); }

    QString writeList(const QString &name, const QByteArray &bytes) const
    {
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // QString; qFatal ends the run instead of testing against a file that is not there.
        if (!writeBytes(path(name), bytes))
            qFatal("cannot write the fixture playlist");
        return path(name);
    }

    // Queues one answer for the next dialog, so it has to be called before the command that opens
    // it. A dialog that finds no answer queued counts as cancelled, which several tests rely on.
    void answer(const QString &text) { fake.dialogs.answers.push_back(text); }

    // Goes through the menu action, so the wiring from the menu to the open command is tested as
    // well.
    void openWith(const QString &path)
    {
        answer(path);
        ui.mnuOpen->trigger();
    }

    // Calls the save method directly, because triggering a disabled action does nothing, and the
    // tests using this are about the file and not about the menu's state.
    void saveAs(const QString &path)
    {
        answer(path);
        w.playlistFiles()->SavePlaylist();
    }

    // Appends to what is already listed and does not replace it. The save action is enabled by
    // hand because the tracks go straight into the list, past the commands a user would use.
    void fill(const QStringList &items)
    {
        ui.playlist->append(items);
        ui.mnuSave->setEnabled(true);
    }

    QStringList items() const { return ui.playlist->items(); }

    // Demands exactly one message since the fixture was built, so a second or a stray box fails
    // too. Tests that cause several messages look at the last one instead.
    bool shown(const QString &text, MessageBoxes::Icon icon) const
    {
        return fake.messages.shown.size() == 1 && fake.messages.shown[0].text == text
            && fake.messages.shown[0].icon == icon && fake.messages.shown[0].title == kVarnola;
    }
};
} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus _data fills the
// table whose rows that other slot is run with, once per row.
class TestPlaylistFiles : public QObject
{
    Q_OBJECT
private slots:
    void openLoadsPlaysAndOpensThePanel()
    {
        Fixture f;
        const int shutHeight = f.w.heightTwips();
        const QString list =
            f.writeList("list.m3u", "#EXTM3U\r\n/music/First Song.mp3\r\nsecond.mp3\r\n");
        // Nothing is queued yet, so this dialog is cancelled; it only shows that the playlist's
        // own menu leads to the same dialog.
        f.ui.mnuOpenFromPlaylist->trigger();
        QCOMPARE(f.fake.dialogs.openRequests.size(), 1);
        f.openWith(list);

        // The absolute entry is kept as written, while second.mp3 is resolved against the folder
        // of the playlist file. The #EXTM3U line is no track.
        QCOMPARE(f.items(), QStringList({"/music/First Song.mp3", f.path("second.mp3")}));
        QCOMPARE(f.ui.playlist->currentIndex(), 0);
        QCOMPARE(f.ui.lstPlaylist->selectionModel()->selectedRows().value(0).row(), 0);
        QCOMPARE(f.ui.lblMP3display->text(), QStringLiteral("First Song"));
        QCOMPARE(f.engine.opened, QStringList{"/music/First Song.mp3"});
        for (QAction *a : {f.ui.mnuSave, f.ui.mnuSaveFromPlaylist, f.ui.mnuClear, f.ui.mnuClear2})
            QVERIFY(a->isEnabled());
        QVERIFY(f.w.playlistPanel()->isOpen());
        // Opening the panel makes the window 1230 twips taller, measured against the height taken
        // before the load.
        QCOMPARE(f.w.heightTwips(), shutHeight + 1230);
        QCOMPARE(f.ui.cmdPlaylist->text(), QStringLiteral("Hide Playlist"));
        QVERIFY(f.fake.messages.shown.isEmpty());
        QVERIFY(f.fake.cursor.history.isEmpty()); // the open command leaves the cursor alone
    }

    // The panel is opened before the load, so the height must stay as it is: a load that opened
    // the panel again without looking would add its height a second time.
    void loadingWhilePlayingReplacesThePlaylistAndLeavesAnOpenPanel()
    {
        Fixture f;
        f.w.playlistPanel()->ShowPlaylistPanel();
        const int openHeight = f.w.heightTwips();
        f.fill({"/old/a.mp3", "/old/b.mp3", "/old/c.mp3"});
        f.ui.playlist->setCurrentIndex(2);
        f.engine.SetFileName("/old/c.mp3");
        f.engine.startPlaying();

        f.openWith(f.writeList("new.m3u", "/new/x.mp3\r\n/new/y.mp3\r\n"));
        QCOMPARE(f.items(), QStringList({"/new/x.mp3", "/new/y.mp3"}));
        QCOMPARE(f.ui.playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened.last(), QStringLiteral("/new/x.mp3"));
        // The title is made from the file name: folder and extension go and the first letter is
        // raised, so /new/x.mp3 reads X.
        QCOMPARE(f.ui.lblMP3display->text(), QStringLiteral("X"));
        QVERIFY(f.w.playlistPanel()->isOpen());
        QCOMPARE(f.w.heightTwips(), openHeight);
    }

    void cancelOrBlankNameDoesNothing_data()
    {
        // An optional keeps the two cases apart: no value is a cancelled dialog, while an empty
        // string is a dialog confirmed with no name.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("save");
        QTest::newRow("open cancelled") << std::optional<QString>() << false;
        QTest::newRow("open, empty name") << std::optional<QString>("") << false;
        QTest::newRow("open, spaces only") << std::optional<QString>("   ") << false;
        QTest::newRow("save cancelled") << std::optional<QString>() << true;
        QTest::newRow("save, empty name") << std::optional<QString>("") << true;
        QTest::newRow("save, spaces only") << std::optional<QString>("   ") << true;
    }

    // Whichever command is run, the list, the current track, the engine, the panel and the
    // remembered name must be as before, and no message may appear.
    void cancelOrBlankNameDoesNothing()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, save);
        Fixture f;
        f.fill({"/m/a.mp3"});
        f.ui.playlist->setCurrentIndex(0);
        f.fake.dialogs.answers.push_back(answer);
        const QDir cwd;
        const QStringList before = cwd.entryList(QDir::Files);
        if (save)
            f.ui.mnuSaveFromPlaylist->trigger();
        else
            f.ui.mnuOpen->trigger();
        // One of the two counts is zero, depending on the row, so the sum says that exactly one
        // dialog was shown for either command.
        QCOMPARE(f.fake.dialogs.openRequests.size() + f.fake.dialogs.saveRequests.size(), 1);
        QCOMPARE(f.items(), QStringList{"/m/a.mp3"});
        QCOMPARE(f.ui.playlist->currentIndex(), 0);
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.fake.messages.shown.isEmpty());
        QVERIFY(!f.w.playlistPanel()->isOpen());
        QCOMPARE(cwd.entryList(QDir::Files), before);
        QCOMPARE(f.w.playlistFiles()->FileName(), QString());
    }

    // Both dialogs start where the last name chosen in either of them lies.
    void dialogsShareTheRememberedName()
    {
        Fixture f;
        f.fill({"/m/a.mp3"});
        f.w.playlistFiles()->SavePlaylist(); // cancelled
        QCOMPARE(f.fake.dialogs.saveRequests.size(), 1);
        const FileDialogRequest first = f.fake.dialogs.saveRequests[0];
        QCOMPARE(first.filter, QStringLiteral("Playlist (*.m3u *.m3u8)"));
        QCOMPARE(first.initialDir, QStringLiteral("/opt/varnola/bin"));
        QCOMPARE(first.fileName, QString());

        // The name is remembered as it was chosen, without the extension that saving adds: the
        // file written is mix.m3u, but the dialogs below are expected to offer mix.
        f.saveAs(f.path("mix"));
        f.w.playlistFiles()->OpenPlaylist(); // cancelled
        // A blank answer must not replace the remembered name; the save dialog that follows would
        // show it if it did.
        f.answer("  ");
        f.w.playlistFiles()->OpenPlaylist();
        f.w.playlistFiles()->SavePlaylist();
        // Three save dialogs were shown: the cancelled one before any name was known, the one
        // answered with mix, and the last. Skipping two leaves the one that has to show the
        // remembered name, next to both open dialogs.
        for (const auto &requests : {f.fake.dialogs.openRequests, f.fake.dialogs.saveRequests.mid(2)}) {
            for (const FileDialogRequest &r : requests) {
                QCOMPARE(r.filter, QStringLiteral("Playlist (*.m3u *.m3u8)"));
                QCOMPARE(r.initialDir, QDir(f.dir.path()).absolutePath());
                QCOMPARE(r.fileName, f.path("mix"));
            }
        }
        QCOMPARE(f.fake.dialogs.openRequests.size(), 2);
    }

    // A name remembered in a pseudo file system (a save into /proc that failed) is no place to
    // start: listing it can read a file that never ends. The dialog starts where it would with
    // no remembered name.
    void dialogsNeverStartInAPseudoFileSystem_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("kept");
        QTest::newRow("/proc") << "/proc/mix.m3u" << false;
        QTest::newRow("under /sys") << "/sys/kernel/mix.m3u" << false;
        QTest::newRow("under /dev") << "/dev/shm/mix.m3u" << false;
        // The path has to be cleaned before it is judged: /home/../proc/self is /proc/self,
        // although the text starts with an ordinary folder.
        QTest::newRow("reached through ..") << "/home/../proc/self/mix.m3u" << false;
        // Guards against comparing bare text prefixes: /procedures starts with /proc but is a
        // different folder.
        QTest::newRow("a folder merely named like one") << "/procedures/mix.m3u" << true;
        QTest::newRow("an ordinary folder") << "/home/ann/mix.m3u" << true;
    }
    void dialogsNeverStartInAPseudoFileSystem()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, kept);
        Fixture f;
        f.openWith(remembered); // cannot be read: the error, and the name is remembered
        // The name itself stays remembered in every row; it is the start of the dialog that leaves
        // it out.
        QCOMPARE(f.w.playlistFiles()->FileName(), remembered);
        f.fill({"/m/a.mp3"});
        f.w.playlistFiles()->SavePlaylist(); // cancelled
        f.w.playlistFiles()->OpenPlaylist(); // cancelled
        // The first open dialog is the one that was answered with the name, at a time when nothing
        // was remembered. The second open dialog and the first save dialog come after it and are
        // the ones to look at.
        for (const FileDialogRequest &r : {f.fake.dialogs.saveRequests.at(0), f.fake.dialogs.openRequests.at(1)}) {
            QCOMPARE(r.initialDir, kept ? QFileInfo(remembered).absolutePath() : QStringLiteral("/opt/varnola/bin"));
            QCOMPARE(r.fileName, kept ? remembered : QString());
        }
    }

    // Installed, the program's folder takes no file of the user's: the dialogs start in the
    // music folder until a name is remembered.
    void dialogsStartInTheMusicFolderWhenTheProgramsFolderIsNotWritable_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("program's folder writable") << true;
        QTest::newRow("program's folder not writable") << false;
    }
    void dialogsStartInTheMusicFolderWhenTheProgramsFolderIsNotWritable()
    {
        QFETCH(bool, writable);
        FakeEngine engine;
        FakePlatform fake;
        // The window is built by hand here because the platform has to be changed before the
        // constructor gets it, and the fixture passes the fake's platform on unchanged.
        Platform platform = fake.platform();
        platform.executableDirWritable = writable;
        platform.musicDir = QStringLiteral("/home/ann/Music");
        QTemporaryDir dir;
        frmMP3main w(&engine, platform);
        w.controls().playlist->append(QStringLiteral("/m/a.mp3"));
        w.controls().mnuSave->setEnabled(true);

        w.playlistFiles()->OpenPlaylist();
        QCOMPARE(fake.dialogs.openRequests.at(0).initialDir,
                 writable ? QStringLiteral("/opt/varnola/bin") : QStringLiteral("/home/ann/Music"));
        QCOMPARE(fake.dialogs.openRequests.at(0).fileName, QString());
        // A remembered name still wins.
        fake.dialogs.answers.push_back(dir.filePath(QStringLiteral("mix.m3u")));
        w.playlistFiles()->SavePlaylist();
        w.playlistFiles()->OpenPlaylist();
        QCOMPARE(fake.dialogs.openRequests.at(1).initialDir, QDir(dir.path()).absolutePath());
        QCOMPARE(fake.dialogs.openRequests.at(1).fileName, dir.filePath(QStringLiteral("mix.m3u")));
    }

    // A playlist file whose own name is no UTF-8 is written and read by that name's bytes, and no
    // other file appears beside it.
    void playlistNamedInBytesThatAreNoUtf8_data()
    {
        // A hex escape in a literal runs on until a character that is no hex digit, so a new row
        // needs something like a dot or an m after the byte, as these have.
        QTest::addColumn<QByteArray>("chosen");   // the name the dialog answers
        QTest::addColumn<QByteArray>("written");  // the file that holds the playlist
        QTest::addColumn<bool>("existed");
        QTest::newRow("saved over") << QByteArray("caf\xE9.m3u") << QByteArray("caf\xE9.m3u") << true;
        QTest::newRow("a new file") << QByteArray("caf\xE9.m3u") << QByteArray("caf\xE9.m3u") << false;
        QTest::newRow("extension added") << QByteArray("mix\xFF") << QByteArray("mix\xFF.m3u") << false;
        QTest::newRow("UTF-8 playlist") << QByteArray("\xFEmix.m3u8") << QByteArray("\xFEmix.m3u8") << true;
    }
    void playlistNamedInBytesThatAreNoUtf8()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, written);
        QFETCH(bool, existed);
        Fixture f;
        // The folder is kept as bytes so that the raw names can be appended to it; encode and
        // decode convert between such bytes and the QString the window works with.
        const QByteArray folder = paths::encode(QDir(f.dir.path()).absolutePath());
        // Qt lists no name that is no UTF-8, so QTemporaryDir could not remove these.
        const auto removeAll = qScopeGuard([&folder] {
            // The guard is declared after the fixture, so it runs before the temporary directory
            // removes itself, and it also runs when a failed check leaves the test early.
            for (const auto &entry : std::filesystem::directory_iterator(folder.toStdString()))
                std::filesystem::remove(entry.path());
        });
        const QByteArray file = folder + '/' + written;
        // Lists through std::filesystem to see the raw bytes of the names. The order of the
        // entries is unspecified, which does no harm as long as a single name is expected.
        auto namesInFolder = [&] {
            QList<QByteArray> names;
            for (const auto &entry : std::filesystem::directory_iterator(folder.toStdString()))
                names << QByteArray::fromStdString(entry.path().filename().string());
            return names;
        };
        if (existed) {
            std::FILE *old = std::fopen(file.constData(), "wb");
            QVERIFY(old);
            std::fputs("/m/old.mp3\r\n", old);
            std::fclose(old);
            // With the common umask of 022 a new file would get 0644, so 0640 shows whether the
            // permissions were carried over when the file was replaced.
            QVERIFY(::chmod(file.constData(), 0640) == 0);
        }
        const QStringList items{"/m/a.mp3", QString::fromUtf8("/m/caf\xC3\xA9.mp3")};
        f.fill(items);
        f.saveAs(paths::decode(folder + '/' + chosen));
        QCOMPARE(f.fake.messages.shown.last().text, QStringLiteral("Save Playlist Completed!"));
        QCOMPARE(namesInFolder(), QList<QByteArray>{written});
        // Reads with the C library by the raw name, so a fault in the program's own path handling
        // cannot hide itself by being used on both sides.
        std::FILE *in = std::fopen(file.constData(), "rb");
        QVERIFY(in);
        char buffer[256] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer, in);
        std::fclose(in);
        // The length comes from fread, so the zeros that fill the rest of the buffer stay out of
        // the comparison. The two lines come to 24 bytes, well within its 256.
        QCOMPARE(QByteArray(buffer, qsizetype(n)), QByteArray("/m/a.mp3\r\n/m/caf\xC3\xA9.mp3\r\n"));
        struct stat st {};
        QVERIFY(::stat(file.constData(), &st) == 0);
        if (existed)
            QCOMPARE(st.st_mode & 0777, 0640u); // the old file's permissions stay

        // Read back by the same bytes, as a command line or a drop names it.
        f.ui.playlist->clear();
        // The path has to be set before the load is started, because the load takes its file from
        // there and not from an argument.
        f.w.setPendingPath(paths::decode(file));
        f.w.playlistFiles()->LoadPlaylistFromPath();
        QCOMPARE(f.ui.playlist->items(), items);
        QCOMPARE(namesInFolder(), QList<QByteArray>{written});
    }

    // Qt's dialogs answer with the name as they show it, U+FFFD for each byte that is no UTF-8:
    // the one file shown so is the one opened and saved over.
    void nameAsTheDialogShowsIt_data()
    {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("meant"); // empty: none can be told apart
        const QString shown = QStringLiteral("caf\uFFFD.m3u");
        // Only the byte E9 is shown as U+FFFD; cafe.m3u is a near neighbour that must not be taken
        // for it.
        QTest::newRow("one file shown so") << QList<QByteArray>{"caf\xE9.m3u", "cafe.m3u"} << shown
                                           << QByteArray("caf\xE9.m3u");
        // E9 and E8 both end up as the same shown name, so neither file may be guessed: opening
        // and saving have to fail and leave both alone.
        QTest::newRow("two files shown so") << QList<QByteArray>{"caf\xE9.m3u", "caf\xE8.m3u"} << shown
                                            << QByteArray();
        // EF BF BD is the UTF-8 form of U+FFFD itself, so the first file matches the answer
        // exactly and wins over the one that merely looks the same.
        QTest::newRow("the name really holds U+FFFD")
            << QList<QByteArray>{"caf\xEF\xBF\xBD.m3u", "caf\xE9.m3u"} << shown << QByteArray("caf\xEF\xBF\xBD.m3u");
        // The answer matches the existing file only with .m3u added, so the search has to cover
        // the completed name too; otherwise a second file would appear beside the first.
        QTest::newRow("saved without the extension typed")
            << QList<QByteArray>{"caf\xE9.m3u"} << QStringLiteral("caf\uFFFD") << QByteArray("caf\xE9.m3u");
    }
    void nameAsTheDialogShowsIt()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QString, answer);
        QFETCH(QByteArray, meant);
        Fixture f;
        const QByteArray folder = paths::encode(QDir(f.dir.path()).absolutePath());
        // Qt lists no name that is no UTF-8, so QTemporaryDir could not remove these.
        const auto removeAll = qScopeGuard([&folder] {
            for (const auto &entry : std::filesystem::directory_iterator(folder.toStdString()))
                std::filesystem::remove(entry.path());
        });
        for (const QByteArray &name : files) {
            std::FILE *out = std::fopen((folder + '/' + name).constData(), "wb");
            QVERIFY(out);
            std::fputs("/m/old.mp3\r\n", out);
            std::fclose(out);
        }
        // A file that cannot be opened yields no bytes, which fails the comparison below because
        // each expected content there has at least one line.
        auto bytesOf = [&](const QByteArray &name) {
            QFile file;
            return paths::openForReading(file, paths::decode(folder + '/' + name)) ? file.readAll() : QByteArray();
        };
        // The answer is joined on as text, with a real U+FFFD in it, as opposed to the decoded raw
        // name that bytesOf uses.
        const QString chosen = paths::decode(folder) + QLatin1Char('/') + answer;

        // The row without the extension is about saving alone, so the open step is skipped for it.
        const bool opened = answer.endsWith(QLatin1String(".m3u"));
        if (opened) {
            f.openWith(chosen);
            if (meant.isEmpty()) {
                QVERIFY(f.ui.playlist->items().isEmpty());
                QCOMPARE(f.fake.messages.shown.last().text, QStringLiteral("Error Opening Playlist!"));
            } else {
                QCOMPARE(f.ui.playlist->items(), QStringList{"/m/old.mp3"});
            }
        }
        f.fill({"/m/new.mp3"});
        f.saveAs(chosen);
        QCOMPARE(f.fake.messages.shown.last().text,
                 meant.isEmpty() ? QStringLiteral("Error Saving Playlist!") : QStringLiteral("Save Playlist Completed!"));
        // Files that were not meant keep their old line; with an empty meant that is all of them.
        // The meant file holds both lines if it was opened first, since fill appends to the loaded
        // list, and just the new line if it was not.
        for (const QByteArray &name : files)
            QCOMPARE(bytesOf(name), name != meant ? QByteArray("/m/old.mp3\r\n")
                                    : opened      ? QByteArray("/m/old.mp3\r\n/m/new.mp3\r\n")
                                                  : QByteArray("/m/new.mp3\r\n"));
        // The number of entries must be unchanged, so neither a new playlist nor a leftover
        // temporary file may lie in the folder. The iterator without arguments is the end of the
        // range.
        QCOMPARE(qsizetype(std::distance(std::filesystem::directory_iterator(folder.toStdString()),
                                         std::filesystem::directory_iterator())),
                 files.size());
    }

    void saveAddsTheExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "mix" << "mix.m3u";
        // The extension is recognised whatever its case, so MIX.M3U does not become MIX.M3U.m3u.
        QTest::newRow("capitals kept") << "MIX.M3U" << "MIX.M3U";
        // An extension that is not a playlist's is taken as part of the name and is kept, with
        // .m3u put after it.
        QTest::newRow("other extension") << "party.txt" << "party.txt.m3u";
        QTest::newRow("UTF-8 playlist") << "mix.m3u8" << "mix.m3u8";
        QTest::newRow("short name") << "m" << "m.m3u";
    }

    void saveAddsTheExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Fixture f;
        // The repeated track must be written and read back twice, and the accented names must come
        // out as UTF-8 under either extension.
        const QStringList items{QString::fromUtf8("/música/Añil.mp3"), "/m/b.mp3", "/m/b.mp3"};
        f.fill(items);
        f.answer(f.path(chosen));
        f.ui.mnuSave->trigger();
        QVERIFY(f.shown(QStringLiteral("Save Playlist Completed!"), MessageBoxes::Icon::Information));
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(fileBytes(f.path(written)),
                 QByteArray("/m\xC3\xBAsica/A\xC3\xB1il.mp3\r\n/m/b.mp3\r\n/m/b.mp3\r\n"));

        // What was saved loads back as the same playlist and plays its first track.
        f.w.playlistPanel()->ClearPlaylist();
        f.openWith(f.path(written));
        QCOMPARE(f.items(), items);
        QCOMPARE(f.engine.opened, QStringList{items.first()});
    }

    // A save with no tracks is a success and must cut the old two lines down to a file of zero
    // bytes.
    void saveReplacesAndEmptyPlaylistWritesEmptyFile()
    {
        Fixture f;
        const QString list = f.writeList("list.m3u", "/old/a.mp3\r\n/old/b.mp3\r\n");
        f.fill({"/m/a.mp3"});
        f.ui.playlist->removeAt(0); // emptied one by one: "Save Playlist" stays enabled
        QVERIFY(f.ui.mnuSave->isEnabled());
        f.saveAs(list);
        QVERIFY(f.shown(QStringLiteral("Save Playlist Completed!"), MessageBoxes::Icon::Information));
        QCOMPARE(QFileInfo(list).size(), 0);
    }

    void failedSaveShowsErrorAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("failWrite");
        QTest::newRow("write fails half-way") << "list.m3u" << true;
        // The missing folder must not be created for the user; the save fails instead.
        QTest::newRow("folder does not exist") << "nowhere/list" << false;
        QTest::newRow("name is a folder") << "folder.m3u" << false;
    }

    // Whatever makes the save fail, the old list.m3u must keep its bytes, the tracks must stay in
    // the window, and no half-written file may be left visible beside it.
    void failedSaveShowsErrorAndKeepsTheOldFile()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, failWrite);
        Fixture f;
        const QByteArray old("/old/a.mp3\r\n");
        f.writeList("list.m3u", old);
        QVERIFY(QDir(f.dir.path()).mkdir("folder.m3u"));
        QStringList items;
        // These 500 lines make 8890 bytes, against 12 in the old file, so a partial overwrite
        // would be plain to see.
        for (int i = 0; i < 500; ++i)
            items.append(QStringLiteral("/m/track %1.mp3").arg(i));
        f.fill(items);
        // The factory has to be swapped before the save starts. The other rows keep the real save
        // file and fail because of the path.
        if (failWrite)
            f.w.playlistFiles()->setSaveFileFactory(
                [](const QString &p) { return std::make_unique<FailingSaveFile>(p); });
        f.saveAs(f.path(chosen));
        QVERIFY(f.shown(QStringLiteral("Error Saving Playlist!"), MessageBoxes::Icon::Exclamation));
        QCOMPARE(fileBytes(f.path("list.m3u")), old);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{"list.m3u"});
        QCOMPARE(f.items(), items);
    }

    void unreadableFileLeavesAnEmptyPlaylist_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.m3u";
        QTest::newRow("a folder") << "folder.m3u";
        // The name is a link to /dev/zero, which never reaches an end, so reading it to the end
        // would hang.
        QTest::newRow("a device") << "zero.m3u";
        QTest::newRow("too large") << "huge.m3u";
    }

    // The old tracks are gone even though the read fails, because the list is emptied first. The
    // display keeps its title, nothing is played and the panel stays shut.
    void unreadableFileLeavesAnEmptyPlaylist()
    {
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(QDir(f.dir.path()).mkdir("folder.m3u"));
        QVERIFY(QFile::link("/dev/zero", f.path("zero.m3u")));
        {
            QFile huge(f.path("huge.m3u"));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(1LL << 30)); // sparse
        }
        f.fill({"/m/a.mp3", "/m/b.mp3"});
        f.ui.playlist->setCurrentIndex(1);
        const QString title = f.ui.lblMP3display->text();

        f.openWith(f.path(name));
        QVERIFY(f.shown(QStringLiteral("Error Opening Playlist!"), MessageBoxes::Icon::Exclamation));
        QCOMPARE(f.ui.playlist->count(), 0);
        QCOMPARE(f.ui.playlist->currentIndex(), -1);
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.ui.lblMP3display->text(), title);
        QVERIFY(!f.w.playlistPanel()->isOpen());
    }

    // No tracks is no error: an empty playlist, nothing played, the panel open.
    void playlistWithoutTracksLoadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("header and blank lines only") << QByteArray("#EXTM3U\r\n\r\n  \r\n");
    }

    void playlistWithoutTracksLoadsEmpty()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        f.fill({"/m/a.mp3"});
        f.w.setPendingPath(f.writeList("empty.m3u", bytes));
        // Stands in for a caller that has already shown the busy cursor before handing over the
        // path; the load has to reset it.
        f.fake.cursor.setBusy(true);
        f.w.playlistFiles()->LoadPlaylistFromPath();
        QVERIFY(f.fake.messages.shown.isEmpty());
        QCOMPARE(f.ui.playlist->count(), 0);
        QCOMPARE(f.ui.playlist->currentIndex(), -1);
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.ui.mnuSave->isEnabled() && f.ui.mnuClear->isEnabled());
        QVERIFY(f.w.playlistPanel()->isOpen());
        QVERIFY(!f.fake.cursor.busy); // nothing will start playing to reset it
        QVERIFY(f.w.pendingPath().isEmpty());
    }

    // Without its extension /m/.mp3 leaves an empty title. The load then ends with an error, but
    // both tracks stay listed with the first one current, and the second is not played in its
    // place.
    void firstItemWithoutTitleStopsTheLoad()
    {
        Fixture f;
        f.openWith(f.writeList("list.m3u", "/m/.mp3\r\n/m/b.mp3\r\n"));
        QVERIFY(f.shown(QStringLiteral("Error Opening Playlist!"), MessageBoxes::Icon::Exclamation));
        QCOMPARE(f.items(), QStringList({"/m/.mp3", "/m/b.mp3"}));
        QCOMPARE(f.ui.playlist->currentIndex(), 0);
        QCOMPARE(f.ui.lblMP3display->text(), kVarnola);
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(!f.w.playlistPanel()->isOpen());
    }

    void commandLinePlaylistIsLoadedAndConsumed()
    {
        Fixture f;
        const QString list = f.writeList("list.m3u", "/m/a.mp3\r\n/m/b.mp3\r\n");
        // Load puts the argument through the pending path, which must be empty afterwards so that
        // the same file is not loaded again.
        QVERIFY(f.w.Load(list));
        QCOMPARE(f.items(), QStringList({"/m/a.mp3", "/m/b.mp3"}));
        QCOMPARE(f.engine.opened, QStringList{"/m/a.mp3"});
        QVERIFY(f.w.pendingPath().isEmpty());
        QVERIFY(f.fake.cursor.busy); // until the engine reports playing
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    // A playlist file on a mount that does not answer: the fake worker holds the read until the
    // test answers it.
    void aFileThatComesLateLoadsWhenItComes()
    {
        Fixture f;
        f.fake.folders.hold = true;
        f.openWith(f.writeList("list.m3u", "/m/a.mp3\r\n/m/b.mp3\r\n"));
        QVERIFY(f.w.playlistFiles()->reading());
        QVERIFY(f.fake.cursor.busy);
        QVERIFY(f.engine.opened.isEmpty());

        f.fake.folders.answer(0);
        // The result is delivered through the event loop, so the test has to keep it running until
        // the read is over.
        QTRY_VERIFY(!f.w.playlistFiles()->reading());
        QCOMPARE(f.items(), QStringList({"/m/a.mp3", "/m/b.mp3"}));
        QCOMPARE(f.engine.opened, QStringList{"/m/a.mp3"});
        QVERIFY(f.fake.cursor.busy); // until the engine reports playing
        // The timer must be stopped once the file is in, or its timeout would report an error for
        // a load that worked.
        QVERIFY(!f.w.playlistFiles()->patience()->isActive());
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void aFileSilentFor2sCannotBeRead_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("open dialog") << false;
        QTest::newRow("command line") << true;
    }

    void aFileSilentFor2sCannotBeRead()
    {
        QFETCH(bool, commandLine);
        Fixture f;
        f.fill({"/m/old.mp3"});
        f.fake.folders.hold = true;
        const QString list = f.writeList("list.m3u", "/m/a.mp3\r\n");
        if (commandLine)
            QVERIFY(f.w.Load(list));
        else
            f.openWith(list);
        QVERIFY(f.fake.cursor.busy);
        QCOMPARE(f.ui.playlist->count(), 0); // emptied before the file is read
        QVERIFY(f.w.pendingPath().isEmpty());

        QTimer *patience = f.w.playlistFiles()->patience();
        QVERIFY(patience->isActive());
        QCOMPARE(patience->interval(), 2000);
        // Emits the timer's signal at once instead of waiting two seconds; with a direct
        // connection type the call has returned only after the handlers connected directly have
        // run.
        QVERIFY(QMetaObject::invokeMethod(patience, "timeout", Qt::DirectConnection));
        QVERIFY(f.shown(QStringLiteral("Error Opening Playlist!"), MessageBoxes::Icon::Exclamation));
        QVERIFY(!f.fake.cursor.busy);
        QVERIFY(!f.w.playlistFiles()->reading());

        // The file that comes after all is dropped.
        f.fake.folders.answer(0);
        // A result that must be ignored gives nothing to wait for, so the event loop is run twice
        // to let queued deliveries arrive before the list is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.ui.playlist->count(), 0);
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.fake.messages.shown.size(), 1);
    }

    // Two ways for a pending read to become outdated: another playlist is opened, or tracks are
    // added by hand. In both cases the late file is dropped quietly, without a message and without
    // touching the engine.
    void aLateFileNeverOverwritesANewerChoice()
    {
        Fixture f;
        f.fake.folders.hold = true;
        f.openWith(f.writeList("slow.m3u", "/slow/a.mp3\r\n"));
        // A newer load, and then tracks added by hand while the first file is still out.
        f.fake.folders.hold = false;
        // This read is not held, so its tracks are expected as soon as the command returns, while
        // the first file is still outstanding.
        f.openWith(f.writeList("quick.m3u", "/quick/b.mp3\r\n"));
        QCOMPARE(f.items(), QStringList{"/quick/b.mp3"});

        f.fake.folders.answer(0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.items(), QStringList{"/quick/b.mp3"});
        QCOMPARE(f.engine.opened, QStringList{"/quick/b.mp3"});

        f.fake.folders.hold = true;
        f.openWith(f.writeList("slow2.m3u", "/slow/c.mp3\r\n"));
        f.fill({"/by/hand.mp3"});
        f.fake.folders.answer(0);
        QTRY_VERIFY(!f.w.playlistFiles()->reading());
        QCOMPARE(f.items(), QStringList{"/by/hand.mp3"});
        QCOMPARE(f.engine.opened, QStringList{"/quick/b.mp3"});
        // The dropped read had set the busy cursor and starts no track that would reset it, so it
        // has to be reset when the read is discarded.
        QVERIFY(!f.fake.cursor.busy);
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void commandLinePlaylistThatFailsResetsTheCursor()
    {
        Fixture f;
        QVERIFY(f.w.Load(f.path("missing.m3u")));
        QVERIFY(f.shown(QStringLiteral("Error Opening Playlist!"), MessageBoxes::Icon::Exclamation));
        // The history must be exactly one switch to busy and one back; checking just the final
        // state would miss a cursor that was never set.
        QCOMPARE(f.fake.cursor.history, QList<bool>({true, false}));
        QVERIFY(f.w.pendingPath().isEmpty());
        QCOMPARE(f.ui.playlist->count(), 0);
    }
};

// QTEST_MAIN supplies the main function and the application object that widgets need. The moc
// include after it is required because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_MAIN(TestPlaylistFiles)
#include "tst_playlist_files.moc"
