/*
 * Checks how the main window is built, how Load() treats its command line and where the window
 * lands on the screen. Apart from the icon test, each test builds its own WindowFixture, sets up
 * the fakes it needs (settings, engine, instance), then calls Load() and reads the result from the
 * controls and from what the fakes recorded. The fakes must be set before Load(), because that
 * call reads them. The icon test depends on the state of the whole process, so it has to run ahead
 * of the tests that build a window.
 */
#include "app/program_icon.h"
#include "ui/help_about/help_about.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_panel.h"
#include "support/window_fixture.h"
#include "ui/transport/transport_panel.h"
#include "platform/twips.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

Q_DECLARE_METATYPE(MessageBoxes::Icon)

namespace {
// The settings key whose stored text decides whether mnuMotion starts ticked.
const QString kKey = QStringLiteral("Varnola/Motion/Value");

// The image-format plugins this process has loaded, as its memory map names them.
QStringList imagePluginsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Where the map cannot be opened the list is empty, the same answer as for no plugin loaded.
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    // Files under /proc report a size of zero, so the map is read in one go instead of looping
    // until atEnd(), which can be true from the start.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // A map line ends with the path of the mapped file, so the text from the first slash on is
        // that path. One library is mapped in several segments, each with its own line, hence the
        // test for duplicates.
        const QString file = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains("/imageformats/") && !found.contains(file))
            found << file;
    }
    return found;
}

// Separators come out as "-", so that a comparison covers the grouping of the items as well as
// their words and order.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named like a test with
// _data added fills the rows for that test. Moving iconIsReadWithoutImagePlugins() down would
// break it.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // First, before anything of the window has read an image.
    void iconIsReadWithoutImagePlugins()
    {
        const QString png = QStringLiteral(VARNOLA_SOURCE_DIR "/packaging/varnola-48.png");
        // A plugin stays visible in the map once it is loaded, so the start must be clean for the
        // later comparison to say something about programIcon().
        QVERIFY(imagePluginsMapped().isEmpty());
        const QIcon icon = programIcon(png);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(48, 48)});
        QCOMPARE(imagePluginsMapped(), QStringList());
        // A missing file gives a null icon rather than an error.
        QVERIFY(programIcon(QStringLiteral("/nonexistent/icon.png")).isNull());
        // The plain way does load them, where they are installed: the check above can see them.
        (void)QIcon(png).pixmap(48);
        // With no plugin installed, the empty list above would prove nothing, so the test reports
        // itself as skipped instead of passed.
        if (imagePluginsMapped().isEmpty())
            QSKIP("no image-format plugin is installed");
    }

    void windowLayout()
    {
        WindowFixture f;
        frmMP3main &w = *f.w;
        const MainControls &ui = w.controls();
        QCOMPARE(w.windowTitle(), QStringLiteral("Varnola"));
        // The window starts 2625 twips high, while lstPlaylist and the first sort button begin at
        // 2655, so both lie below its bottom edge. Grown by 1230 it reaches 3855, which is where
        // the second sort button ends (3270 + 585).
        QCOMPARE(w.size(), twips::rect(0, 0, 7080, 2625).size());
        QCOMPARE(w.minimumSize(), w.maximumSize()); // fixed size
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.font().family(), QStringLiteral("Arial"));
        QCOMPARE(w.font().pointSizeF(), 10.5);

        // Places are x, y, width and height in twips. They go through twips::rect() before the
        // comparison, so the expected pixels follow its scale and rounding and are not fixed here.
        const struct { QWidget *control; QRect twipsRect; } places[] = {
            {ui.Frame1, {0, 0, 7095, 3984}},         {ui.MPlayer, {0, 0, 2625, 1080}},
            {ui.hsVol, {0, 1110, 2610, 156}},        {ui.lblMP3display, {2640, 0, 4440, 355}},
            {ui.cmdHelp, {20, 2380, 225, 225}},      {ui.cmdPlaylist, {288, 2370, 6765, 250}},
            {ui.cmdSort[0], {20, 2655, 225, 585}},   {ui.cmdSort[1], {20, 3270, 225, 585}},
            {ui.lstPlaylist, {270, 2655, 6795, 1230}},
        };
        for (const auto &p : places) {
            const QRect &t = p.twipsRect;
            QCOMPARE(p.control->geometry(), twips::rect(t.x(), t.y(), t.width(), t.height()));
        }
        QCOMPARE(ui.hsVol->minimum(), -2500);
        QCOMPARE(ui.hsVol->maximum(), 0);
        QCOMPARE(ui.hsVol->singleStep(), 200);
        QCOMPARE(ui.hsVol->pageStep(), 200);
        // The start value is the middle of the range. From -1250 six steps of 200 reach -50, and
        // the seventh is cut off by the scroll bar at its maximum of 0.
        QCOMPARE(ui.hsVol->value(), -1250);
        QCOMPARE(ui.cmdHelp->text(), QStringLiteral("?"));
        QCOMPARE(ui.cmdPlaylist->text(), QStringLiteral("View Playlist"));
        QCOMPARE(ui.cmdSort[0]->toolTip(), QStringLiteral("Up"));
        QCOMPARE(ui.cmdSort[1]->toolTip(), QStringLiteral("Down"));
        // isHidden() gives the list's own state. isVisible() would be false for every child as
        // long as the window itself is not on screen.
        QVERIFY(ui.lstPlaylist->isHidden());
        QCOMPARE(ui.Timer1->interval(), 300);
        QCOMPARE(ui.tmrMotion->interval(), 300);
        QCOMPARE(ui.Timer2->interval(), 100);
        // The intervals are set at construction, but no timer may run before something starts it.
        QVERIFY(!ui.Timer1->isActive() && !ui.tmrMotion->isActive() && !ui.Timer2->isActive());
    }

    void popupMenusAsDesigned()
    {
        WindowFixture f;
        frmMP3main &w = *f.w;
        const MainControls &ui = w.controls();
        QCOMPARE(ui.mnuFileOptions->title(), QStringLiteral("&FileOptions"));
        QCOMPARE(menuTexts(ui.mnuFileOptions),
                 (QStringList{"Play Selection", "Refresh", "Add To Playlist", "Clear Playlist", "-",
                              "Animated Title", "-", "Open Playlist", "Save Playlist", "-", "Help", "About"}));
        QCOMPARE(ui.mnuPlaylist->title(), QStringLiteral("&Playlist"));
        QCOMPARE(menuTexts(ui.mnuPlaylist),
                 (QStringList{"Play Selection", "Remove Selection", "Clear Playlist", "Move Selection To Top",
                              "Move Selection To Bottom", "-", "Animated Title", "-", "Open Playlist",
                              "Save Playlist", "-", "Help", "About"}));
        // The state of the items before Load() and with nothing in the playlist. Clearing and
        // saving are off in both menus, while opening a playlist is on in both.
        const struct { QAction *item; bool enabled; } initial[] = {
            {ui.mnuPlay, false}, {ui.mnuRefresh, true}, {ui.mnuAdd, false}, {ui.mnuClear2, false},
            {ui.mnuOpenFromPlaylist, true}, {ui.mnuSaveFromPlaylist, false}, {ui.mnuHelp, true},
            {ui.mnuAbout, true}, {ui.mnuPlayfromPlaylist, true}, {ui.mnuDelete, true}, {ui.mnuClear, false},
            {ui.mnuMoveTop, true}, {ui.mnuMoveBottom, true}, {ui.mnuOpen, true}, {ui.mnuSave, false},
            {ui.mnuHelpFromPlaylist, true}, {ui.mnuAboutfromPlaylist, true},
        };
        // The loop uses one line for all rows, so the object name is printed to tell which item
        // failed.
        for (const auto &i : initial)
            QVERIFY2(i.item->isEnabled() == i.enabled, qPrintable(i.item->objectName()));
        // Twin items cannot drift apart.
        ui.mnuClear->setEnabled(true);
        QVERIFY(ui.mnuClear2->isEnabled());
        ui.mnuMotion->setChecked(true);
        QVERIFY(ui.mnuMotion2->isChecked());
    }

    void storedSetting_data()
    {
        // A null string stands for a key that was never stored. Of the stored texts, exactly "1"
        // turns the setting on: "1 " with a blank counts as off, just like "yes".
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        QTest::newRow("never stored") << QString() << false;
        QTest::newRow("on") << "1" << true;
        QTest::newRow("off") << "0" << false;
        QTest::newRow("other text") << "yes" << false;
        QTest::newRow("1 with blank") << "1 " << false;
    }
    void storedSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        WindowFixture f;
        // Tests for null, not for empty, so that an empty stored text could be added as a row of
        // its own.
        if (!stored.isNull())
            f.fake.settings.values.insert(kKey, stored);
        QVERIFY(f.w->Load(QString()));
        QCOMPARE(f.ui->mnuMotion->isChecked(), checked);
        QCOMPARE(f.ui->mnuMotion2->isChecked(), checked);
        // The stored text is kept as it was read: "yes" leaves both items unticked, yet
        // motionSetting() still returns "yes".
        QCOMPARE(f.w->motionSetting(), stored.isNull() ? QString() : stored);
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("playlist");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pending");
        const QString notDesigned = QStringLiteral("The program is not designed to handle the associated file format.");
        // The title is the file name without its folder and last extension, with a capital first
        // letter. So "/music/a.mp3.m3u.mp3" shows as "A.mp3.m3u", and it counts as a track because
        // its last extension decides.
        QTest::newRow("track") << "/music/SONG.MP3" << QStringList{"/music/SONG.MP3"}
                               << QStringList{"/music/SONG.MP3"} << "SONG" << "" << "";
        QTest::newRow("track and playlist") << "/music/a.mp3.m3u.mp3" << QStringList{"/music/a.mp3.m3u.mp3"}
                                            << QStringList{"/music/a.mp3.m3u.mp3"} << "A.mp3.m3u" << "" << "";
        // The quotes are part of the argument here. Nothing is opened and no message appears; the
        // text is left in pendingPath() with its quotes.
        QTest::newRow("quoted track") << "\"/music/SONG.MP3\"" << QStringList{} << QStringList{} << "Varnola"
                                      << "" << "\"/music/SONG.MP3\"";
        QTest::newRow("other kind") << "/docs/readme.txt" << QStringList{} << QStringList{} << "Varnola"
                                    << notDesigned << "";
        QTest::newRow("empty") << "" << QStringList{} << QStringList{} << "Varnola" << "" << "";
    }
    void commandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, playlist);
        QFETCH(QStringList, opened);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, pending);
        WindowFixture f;
        QVERIFY(f.w->Load(commandLine));
        QCOMPARE(f.ui->playlist->items(), playlist);
        // An empty playlist has no current entry, which the model reports as -1.
        QCOMPARE(f.ui->playlist->currentIndex(), playlist.isEmpty() ? -1 : 0);
        QCOMPARE(f.engine.opened, opened);
        QCOMPARE(f.ui->lblMP3display->text(), title);
        // The track's title goes to the display label, while the window keeps its own title.
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Varnola"));
        QCOMPARE(f.w->pendingPath(), pending);
        // A single track leaves the list closed, unlike a playlist file, which opens it (see
        // playlistOnCommandLine).
        QVERIFY(f.ui->lstPlaylist->isHidden());
        if (message.isEmpty()) {
            QVERIFY(f.fake.messages.shown.isEmpty());
        } else {
            // The count comes first: QCOMPARE leaves the test when it fails, so shown[0] is not
            // read from an empty list.
            QCOMPARE(f.fake.messages.shown.size(), 1);
            QCOMPARE(f.fake.messages.shown[0].text, message);
            QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Information);
            QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
        }
        // Whichever way Load() went, the busy cursor must have been given back.
        QVERIFY(!f.fake.cursor.busy);
    }

    void playlistOnCommandLine()
    {
        WindowFixture f;
        // The extension is in capitals to show that its case does not matter.
        const QString list = f.path(QStringLiteral("party.M3U"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("/music/one.mp3\r\n/music/two.mp3\r\n");
        // Closing writes the buffered lines to disk, which must happen before Load() reads the
        // file.
        file.close();
        QVERIFY(f.w->Load(list));
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/music/one.mp3", "/music/two.mp3"}));
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
        // Both tracks enter the playlist, but the engine is given the first one alone.
        QCOMPARE(f.engine.opened, QStringList{"/music/one.mp3"});
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("One"));
        QVERIFY(f.w->pendingPath().isEmpty());
        QVERIFY(!f.ui->lstPlaylist->isHidden());
    }

    void noSoundDevice()
    {
        WindowFixture f;
        f.engine.deviceReady = false;
        f.fake.settings.values.insert(kKey, QStringLiteral("1"));
        // Load() still returns true: without a sound device the program runs on. The stored
        // setting is applied, while the track on the command line is neither queued nor opened.
        QVERIFY(f.w->Load(QStringLiteral("/music/SONG.MP3")));
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown[0].text, QStringLiteral("Sound card is busy or not enabled!"));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
        QVERIFY(f.ui->mnuMotion->isChecked());
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.ui->playlist->items().isEmpty());
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("Varnola"));
        // The history is checked instead of the busy flag, which would also be false after a
        // cursor that was set and given back.
        QVERIFY(f.fake.cursor.history.isEmpty());
    }

    void secondInstanceEndsSilently()
    {
        WindowFixture f;
        f.fake.instance.otherInstanceRunning = true;
        // False tells the caller to end the program. By then there must be no message, no opened
        // track, no written setting and no window on screen.
        QVERIFY(!f.w->Load(QStringLiteral("/music/SONG.MP3")));
        QVERIFY(f.fake.messages.shown.isEmpty());
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.fake.settings.values.isEmpty());
        QVERIFY(!f.w->isVisible());
    }

    void windowIsCentredAboveMiddle()
    {
        WindowFixture f;
        f.w->Load(QString());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The screen's own origin is added because the primary screen need not start at 0,0. The
        // window has not been shown yet, so its plain size is used without a frame.
        QCOMPARE(f.w->x(), screen.x() + (screen.width() - f.w->width()) / 2);
        // The window sits 600 twips above the true middle. On a screen 1000 pixels high, a window
        // of 200 starts at 400 less the pixels of those 600 twips.
        QCOMPARE(f.w->y(), screen.y() + (screen.height() - f.w->height()) / 2 - twips::toPixels(600));
    }

    // Once shown in its frame, the window is centred by its outer size, and only once.
    void windowIsCentredByItsOuterSizeOnceFramed()
    {
        WindowFixture f;
        f.w->Load(QString());
        f.w->show();
        // The size of the frame is known only once the window is really on screen, so the test
        // waits for that before it measures.
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect outer = f.w->frameGeometry();
        QVERIFY(outer.size() != f.w->size()); // the test platform draws a frame
        QCOMPARE(outer.x(), screen.x() + (screen.width() - outer.width()) / 2);
        QCOMPARE(outer.y(), screen.y() + (screen.height() - outer.height()) / 2 - twips::toPixels(600));

        // Moved by the user or grown by the playlist panel: left where it is.
        f.w->move(outer.topLeft() + QPoint(30, 20));
        f.w->setHeightTwips(2625 + 1230);
        // Lets pending events run first, so that a second centring, if one were queued, would show
        // up in the comparison below.
        QCoreApplication::processEvents();
        QCOMPARE(f.w->frameGeometry().topLeft(), outer.topLeft() + QPoint(30, 20));
    }

    // Started with a playlist, the panel grows the window before it is framed: it is centred by
    // the outer height it had at start all the same, where any other start puts it.
    void startedWithAPlaylistIsCentredByItsHeightAtStart()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("party.m3u"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("/music/a.mp3\r\n");
        file.close();
        WindowFixture f;
        QVERIFY(f.w->Load(list));
        QVERIFY(f.w->playlistPanel()->isOpen());
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        const QRect outer = f.w->frameGeometry();
        // What the frame adds to the height, top and bottom together.
        const int frame = outer.height() - f.w->height();
        QVERIFY(frame > 0);
        QCOMPARE(f.w->height(), twips::toPixels(2625 + 1230));
        // The height the framed window would have with the panel closed. Centring by the grown
        // height instead would put the top edge half of 1230, so 615 twips, higher.
        const int atStart = frame + twips::toPixels(2625);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(outer.topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                         screen.y() + (screen.height() - atStart) / 2 - twips::toPixels(600)));
    }
};

// Supplies main() with a QApplication, which widgets need. The include below it brings in the
// meta-object code of a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
