#include "help_about/help_about.h"
#include "playlist/playlist_model.h"
#include "support/window_fixture.h"
#include "engine/transport_panel.h"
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
#include <QTest>
#include <QTimer>
#include <QToolButton>

Q_DECLARE_METATYPE(MessageBoxes::Icon)

namespace {
const QString kKey = QStringLiteral("Varnola/Motion/Value");

QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void windowLayout()
    {
        WindowFixture f;
        frmMP3main &w = *f.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Varnola"));
        QCOMPARE(w.size(), twips::rect(0, 0, 7080, 2625).size());
        QCOMPARE(w.minimumSize(), w.maximumSize()); // fixed size
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.font().family(), QStringLiteral("Arial"));
        QCOMPARE(w.font().pointSizeF(), 10.5);

        const struct { QWidget *control; QRect twipsRect; } places[] = {
            {w.Frame1, {0, 0, 7095, 3984}},         {w.MPlayer, {0, 0, 2625, 1080}},
            {w.hsVol, {0, 1110, 2610, 156}},        {w.lblMP3display, {2640, 0, 4440, 355}},
            {w.cmdHelp, {20, 2380, 225, 225}},      {w.cmdPlaylist, {288, 2370, 6765, 250}},
            {w.cmdSort[0], {20, 2655, 225, 585}},   {w.cmdSort[1], {20, 3270, 225, 585}},
            {w.lstPlaylist, {270, 2655, 6795, 1230}},
        };
        for (const auto &p : places) {
            const QRect &t = p.twipsRect;
            QCOMPARE(p.control->geometry(), twips::rect(t.x(), t.y(), t.width(), t.height()));
        }
        QCOMPARE(w.hsVol->minimum(), -2500);
        QCOMPARE(w.hsVol->maximum(), 0);
        QCOMPARE(w.hsVol->singleStep(), 200);
        QCOMPARE(w.hsVol->pageStep(), 200);
        QCOMPARE(w.hsVol->value(), -1250);
        QCOMPARE(w.cmdHelp->text(), QStringLiteral("?"));
        QCOMPARE(w.cmdPlaylist->text(), QStringLiteral("View Playlist"));
        QCOMPARE(w.cmdSort[0]->toolTip(), QStringLiteral("Up"));
        QCOMPARE(w.cmdSort[1]->toolTip(), QStringLiteral("Down"));
        QVERIFY(w.lstPlaylist->isHidden());
        QCOMPARE(w.Timer1->interval(), 300);
        QCOMPARE(w.tmrMotion->interval(), 300);
        QCOMPARE(w.Timer2->interval(), 100);
        QVERIFY(!w.Timer1->isActive() && !w.tmrMotion->isActive() && !w.Timer2->isActive());
    }

    void popupMenusAsDesigned()
    {
        WindowFixture f;
        frmMP3main &w = *f.w;
        QCOMPARE(w.mnuFileOptions->title(), QStringLiteral("&FileOptions"));
        QCOMPARE(menuTexts(w.mnuFileOptions),
                 (QStringList{"Play Selection", "Refresh", "Add To Playlist", "Clear Playlist", "-",
                              "Animated Title", "-", "Open Playlist", "Save Playlist", "-", "Help", "About"}));
        QCOMPARE(w.mnuPlaylist->title(), QStringLiteral("&Playlist"));
        QCOMPARE(menuTexts(w.mnuPlaylist),
                 (QStringList{"Play Selection", "Remove Selection", "Clear Playlist", "Move Selection To Top",
                              "Move Selection To Bottom", "-", "Animated Title", "-", "Open Playlist",
                              "Save Playlist", "-", "Help", "About"}));
        const struct { QAction *item; bool enabled; } initial[] = {
            {w.mnuPlay, false}, {w.mnuRefresh, true}, {w.mnuAdd, false}, {w.mnuClear2, false},
            {w.mnuOpenFromPlaylist, true}, {w.mnuSaveFromPlaylist, false}, {w.mnuHelp, true},
            {w.mnuAbout, true}, {w.mnuPlayfromPlaylist, true}, {w.mnuDelete, true}, {w.mnuClear, false},
            {w.mnuMoveTop, true}, {w.mnuMoveBottom, true}, {w.mnuOpen, true}, {w.mnuSave, false},
            {w.mnuHelpFromPlaylist, true}, {w.mnuAboutfromPlaylist, true},
        };
        for (const auto &i : initial)
            QVERIFY2(i.item->isEnabled() == i.enabled, qPrintable(i.item->objectName()));
        // Twin items cannot drift apart.
        w.mnuClear->setEnabled(true);
        QVERIFY(w.mnuClear2->isEnabled());
        w.mnuMotion->setChecked(true);
        QVERIFY(w.mnuMotion2->isChecked());
    }

    void storedSetting_data()
    {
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
        if (!stored.isNull())
            f.fake.settings.values.insert(kKey, stored);
        QVERIFY(f.w->Load(QString()));
        QCOMPARE(f.w->mnuMotion->isChecked(), checked);
        QCOMPARE(f.w->mnuMotion2->isChecked(), checked);
        QCOMPARE(f.w->motionSetting, stored.isNull() ? QString() : stored);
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
        QTest::newRow("track") << "/music/SONG.MP3" << QStringList{"/music/SONG.MP3"}
                               << QStringList{"/music/SONG.MP3"} << "SONG" << "" << "";
        QTest::newRow("track and playlist") << "/music/a.mp3.m3u.mp3" << QStringList{"/music/a.mp3.m3u.mp3"}
                                            << QStringList{"/music/a.mp3.m3u.mp3"} << "A.mp3.m3u" << "" << "";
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
        QCOMPARE(f.w->playlist->items(), playlist);
        QCOMPARE(f.w->playlist->currentIndex(), playlist.isEmpty() ? -1 : 0);
        QCOMPARE(f.engine.opened, opened);
        QCOMPARE(f.w->lblMP3display->text(), title);
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Varnola"));
        QCOMPARE(f.w->pendingPath, pending);
        QVERIFY(f.w->lstPlaylist->isHidden());
        if (message.isEmpty()) {
            QVERIFY(f.fake.messages.shown.isEmpty());
        } else {
            QCOMPARE(f.fake.messages.shown.size(), 1);
            QCOMPARE(f.fake.messages.shown[0].text, message);
            QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Information);
            QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
        }
        QVERIFY(!f.fake.cursor.busy);
    }

    void playlistOnCommandLine()
    {
        WindowFixture f;
        const QString list = f.path(QStringLiteral("party.M3U"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("/music/one.mp3\r\n/music/two.mp3\r\n");
        file.close();
        QVERIFY(f.w->Load(list));
        QCOMPARE(f.w->playlist->items(), (QStringList{"/music/one.mp3", "/music/two.mp3"}));
        QCOMPARE(f.w->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{"/music/one.mp3"});
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("One"));
        QVERIFY(f.w->pendingPath.isEmpty());
        QVERIFY(!f.w->lstPlaylist->isHidden());
    }

    void noSoundDevice()
    {
        WindowFixture f;
        f.engine.deviceReady = false;
        f.fake.settings.values.insert(kKey, QStringLiteral("1"));
        QVERIFY(f.w->Load(QStringLiteral("/music/SONG.MP3")));
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown[0].text, QStringLiteral("Sound card is busy or not enabled!"));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
        QVERIFY(f.w->mnuMotion->isChecked());
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.w->playlist->items().isEmpty());
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("Varnola"));
        QVERIFY(f.fake.cursor.history.isEmpty());
    }

    void secondInstanceEndsSilently()
    {
        WindowFixture f;
        f.fake.instance.otherInstanceRunning = true;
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
        QCOMPARE(f.w->x(), screen.x() + (screen.width() - f.w->width()) / 2);
        QCOMPARE(f.w->y(), screen.y() + (screen.height() - f.w->height()) / 2 - twips::toPixels(600));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
