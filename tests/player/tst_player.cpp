/*
 * Drives a main window built by WindowFixture on a scripted engine and a fake platform, and checks
 * what playback does to the playlist, title, menus, timers, cursor and message boxes. A test calls
 * a handler or triggers a control, then reads what the fakes recorded, such as engine.opened for
 * the tracks handed over and messages.shown for the boxes. The engine reports nothing by itself,
 * so a test must call startPlaying, finishTrack or another scripted event before the window can
 * follow it. Timer1 is not waited for: its handler is called directly in place of a tick.
 */
#include "help_about/help_about.h"
#include "player/player.h"
#include "playlist/playlist_model.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {
const QString kUnsupported =
    QStringLiteral("Cannot play back the file.  The format is not supported. (Error=80040265)");

QStringList items(const frmMP3main &w)
{
    return w.playlist->items();
}
} // namespace

class TestPlayer : public QObject
{
    Q_OBJECT
private slots:
    // Adding and playing from the browser and from outside.
    void acceptedPendingPathIsAddedAndPlayed()
    {
        // The playlist starts empty, so the added path also becomes current and is opened. The
        // title loses folder and extension, and an upper-case extension is accepted like a
        // lower-case one.
        WindowFixture f;
        f.w->pendingPath = QStringLiteral("/music/Rock & Roll.MP3");
        f.w->AddToPlaylist();
        QCOMPARE(items(*f.w), QStringList{"/music/Rock & Roll.MP3"});
        QCOMPARE(f.w->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{"/music/Rock & Roll.MP3"});
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("Rock & Roll"));
        QVERIFY(f.w->pendingPath.isEmpty());
        QVERIFY(f.w->mnuSave->isEnabled());
        QVERIFY(!f.w->mnuClear->isEnabled()); // left to the popup's update
        QVERIFY(!f.fake.cursor.busy);
    }

    void pendingPathAppendedToNonEmptyPlaylistDoesNotInterrupt()
    {
        // With an entry already there, the path is only appended. No engine event is sent, so the
        // new track stays unopened even though the engine has not reported that it is playing.
        WindowFixture f;
        f.w->playlist->append(QStringLiteral("/m/first.mp3"));
        f.w->playlist->setCurrentIndex(0);
        f.w->lblMP3display->setText(QStringLiteral("First"));
        f.w->pendingPath = QStringLiteral("/m/second.mp3");
        f.w->AddToPlaylist();
        QCOMPARE(items(*f.w), (QStringList{"/m/first.mp3", "/m/second.mp3"}));
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("First"));
    }

    void rejectedPendingPath_data()
    {
        QTest::addColumn<bool>("fileSelected");
        QTest::newRow("a file selected") << true;
        QTest::newRow("nothing selected") << false;
    }
    void rejectedPendingPath()
    {
        // What happens to a refused path depends on the browser's selection, not on the path. With
        // a file selected the refusal is shown, the path is dropped and Save is disabled; with
        // none selected nothing is shown and both stay as they were. The a.mp3 file is there only
        // to be selectable.
        QFETCH(bool, fileSelected);
        WindowFixture f({"a.mp3"});
        f.browse();
        if (fileSelected)
            f.select({"a.mp3"});
        f.w->pendingPath = QStringLiteral("/tunes/a.wav");
        f.w->AddToPlaylist();
        QVERIFY(items(*f.w).isEmpty());
        if (fileSelected) {
            QCOMPARE(f.fake.messages.shown.size(), 1);
            QCOMPARE(f.fake.messages.shown[0].text, kUnsupported);
            QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
            QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
            QVERIFY(f.w->pendingPath.isEmpty());
            QVERIFY(!f.w->mnuSave->isEnabled());
        } else {
            QVERIFY(f.fake.messages.shown.isEmpty());
            QCOMPARE(f.w->pendingPath, QStringLiteral("/tunes/a.wav"));
            QVERIFY(f.w->mnuSave->isEnabled());
        }
        QVERIFY(!f.fake.cursor.busy);
    }

    void titleFailureInAddToPlaylistIsReportedWithoutIcon()
    {
        WindowFixture f;
        // The name before the extension is empty, so building the title fails. By then the entry
        // has been added and opened, and both stand; only the title falls back to its default
        // text.
        f.w->pendingPath = QStringLiteral("/music/.mp3");
        f.w->AddToPlaylist();
        QCOMPARE(items(*f.w), QStringList{"/music/.mp3"});
        QCOMPARE(f.engine.opened, QStringList{"/music/.mp3"});
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QVERIFY(f.fake.messages.shown[0].text.startsWith(QStringLiteral("The following error occured:  ")));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::None);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Tarvessa"));
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("Varnola"));
        QVERIFY(f.w->pendingPath.isEmpty());
    }

    void panelShutReplacesPlaylistByOneTrack()
    {
        // With the panel shut, the five old entries give way to a single one. Two files are
        // selected, but only the current one, SONG.MP3, gets in.
        WindowFixture f({"SONG.MP3", "other.mp3"});
        f.browse();
        for (int i = 0; i < 5; ++i)
            f.w->playlist->append(QStringLiteral("/old/%1.mp3").arg(i));
        f.select({"SONG.MP3", "other.mp3"});
        f.w->player()->File1_DblClick();
        QCOMPARE(items(*f.w), QStringList{f.path("SONG.MP3")});
        QCOMPARE(f.w->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{f.path("SONG.MP3")});
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("SONG"));
        QVERIFY(f.w->mnuSave->isEnabled());
        QVERIFY(f.w->mnuClear->isEnabled());
        QVERIFY(!f.fake.cursor.busy);
    }

    void panelOpenAppendsSelectionAndPlaysFirst()
    {
        WindowFixture f({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
        f.browse();
        // Opening the panel is what changes the outcome: the whole selection is now added, in list
        // order, instead of one track replacing the playlist. Playback starts with the first added
        // file because the playlist was empty.
        f.w->ShowPlaylistPanel();
        f.select({"a.mp3", "c.mp3", "d.mp3"});
        f.w->player()->File1_KeyDown(13, 0);
        QCOMPARE(items(*f.w), (QStringList{f.path("a.mp3"), f.path("c.mp3"), f.path("d.mp3")}));
        QCOMPARE(f.w->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{f.path("a.mp3")});
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("A"));
    }

    void panelOpenAppendsWithoutInterrupting()
    {
        WindowFixture f({"new.mp3"});
        f.browse();
        f.w->ShowPlaylistPanel();
        f.w->playlist->append(QStringLiteral("/m/playing.mp3"));
        f.w->playlist->setCurrentIndex(0);
        // The title is set by hand, so finding it unchanged below shows that no new track was
        // loaded over it.
        f.w->lblMP3display->setText(QStringLiteral("Playing"));
        f.select({"new.mp3"});
        f.w->player()->File1_DblClick();
        QCOMPARE(items(*f.w), (QStringList{"/m/playing.mp3", f.path("new.mp3")}));
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("Playing"));
        QCOMPARE(f.w->playlist->currentIndex(), 0);
    }

    void playSelectionLeavesPlaylistAndKeepsBusyCursor()
    {
        WindowFixture f({"song.mp3"});
        f.browse();
        f.w->playlist->append(QStringLiteral("/m/x.mp3"));
        f.select({"song.mp3"});
        // Triggering a disabled action does nothing, so the item is enabled first, without going
        // through its popup.
        f.w->mnuPlay->setEnabled(true);
        f.w->mnuPlay->trigger();
        QCOMPARE(f.engine.opened, QStringList{f.path("song.mp3")});
        QCOMPARE(items(*f.w), QStringList{"/m/x.mp3"});
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("Song"));
        // Opening a track leaves the cursor busy; it is released only when the engine reports that
        // playback has begun, which startPlaying does next.
        QVERIFY(f.fake.cursor.busy);
        f.engine.startPlaying();
        QVERIFY(!f.fake.cursor.busy);
    }

    void fileListKeys()
    {
        WindowFixture f({"a.mp3"});
        f.browse();
        // Without a current item, Return must neither add nor open anything. The same key plays
        // the file once one is selected, at the end of this test.
        f.w->File1->setCurrentItem(nullptr);
        QTest::keyClick(f.w->File1, Qt::Key_Return);
        QVERIFY(items(*f.w).isEmpty());
        QVERIFY(f.engine.opened.isEmpty());
        // Openings are counted from a starting value, so the check does not rely on the counter
        // being zero. Holding Shift does not keep F1 from opening help.
        const int before = f.w->helpAbout()->helpOpenings();
        QTest::keyClick(f.w->File1, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(f.w->helpAbout()->helpOpenings(), before + 1);
        f.select({"a.mp3"});
        QTest::keyClick(f.w->File1, Qt::Key_Return);
        QCOMPARE(f.engine.opened, QStringList{f.path("a.mp3")});
    }

    // Following the engine.
    void advanceWrapsToFirstEntry()
    {
        WindowFixture f;
        f.w->playlist->append(QStringList{"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"});
        // Row 2 is the last of three, so the next track is row 0.
        f.w->playlist->setCurrentIndex(2);
        f.engine.startPlaying();
        f.engine.finishTrack();
        // The end of a track opens nothing by itself: it starts Timer1, and the tick opens the
        // next entry and stops the timer again.
        QVERIFY(f.w->Timer1->isActive());
        QCOMPARE(f.w->lblMP3display->font().pointSize(), 9);
        f.w->player()->Timer1_Timer();
        QVERIFY(!f.w->Timer1->isActive());
        QCOMPARE(f.w->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{"/m/one.mp3"});
        QCOMPARE(f.w->lblMP3display->text(), QStringLiteral("One"));
    }

    void noAdvance_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("userStop");
        QTest::newRow("user stop") << QStringList{"/m/a.mp3", "/m/b.mp3"} << true;
        QTest::newRow("single entry") << QStringList{"/m/a.mp3"} << false;
        QTest::newRow("empty playlist") << QStringList{} << false;
    }
    void noAdvance()
    {
        // A user stop changes the state without EndOfStream, so no advance is due even with two
        // entries. A finished track does send it, but with one entry or none there is nothing to
        // move to.
        QFETCH(QStringList, entries);
        QFETCH(bool, userStop);
        WindowFixture f;
        f.w->playlist->append(entries);
        if (!entries.isEmpty())
            f.w->playlist->setCurrentIndex(0);
        // Turns the title animation on, so that its timer can be seen to stop when playback does.
        f.w->motionSetting = QStringLiteral("1");
        f.engine.startPlaying();
        QVERIFY(f.w->tmrMotion->isActive());
        if (userStop)
            f.engine.userStop();
        else
            f.engine.finishTrack();
        QVERIFY(!f.w->tmrMotion->isActive());
        QCOMPARE(f.w->lblMP3display->font().pointSize(), 9);
        // Even a tick that comes anyway must open nothing, keep the selection and leave the timer
        // stopped.
        f.w->player()->Timer1_Timer();
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.w->playlist->currentIndex(), entries.isEmpty() ? -1 : 0);
        QVERIFY(!f.w->Timer1->isActive());
    }

    void advanceFollowsSelectionNotPlayingTrack_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("next");
        QTest::newRow("after play selection from the browser") << 0 << "/m/b.mp3";
        QTest::newRow("after a clicked entry") << 2 << "/m/d.mp3";
        QTest::newRow("nothing selected") << -1 << "/m/a.mp3";
    }
    void advanceFollowsSelectionNotPlayingTrack()
    {
        // The playing file is not in the playlist, so the next track can only come from the
        // selected row: 0 leads to row 1, 2 to row 3, and -1 to row 0.
        QFETCH(int, selected);
        QFETCH(QString, next);
        WindowFixture f({"outside.mp3"});
        f.w->playlist->append(QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"});
        f.w->playlist->setCurrentIndex(selected);
        f.browse();
        f.select({"outside.mp3"});
        f.w->mnuPlay->setEnabled(true);
        f.w->mnuPlay->trigger();
        f.engine.startPlaying();
        f.engine.finishTrack();
        f.w->player()->Timer1_Timer();
        // Only the last opened path is compared, because starting outside.mp3 was recorded before
        // it.
        QCOMPARE(f.engine.opened.last(), next);
        QCOMPARE(f.w->playlist->currentText(), next);
    }

    void newStreamBeforeTickCancelsAdvance()
    {
        WindowFixture f;
        f.w->playlist->append(QStringList{"/m/a.mp3", "/m/b.mp3"});
        f.w->playlist->setCurrentIndex(0);
        // The order matters: the finished track makes an advance due, and the new stream must
        // cancel it before the tick, or the tick would replace the track just started.
        f.engine.finishTrack();
        f.engine.startPlaying(); // the user started another track in the meantime
        f.w->player()->Timer1_Timer();
        QVERIFY(f.engine.opened.isEmpty());
    }

    void advanceFailureIsReported()
    {
        WindowFixture f;
        // The second entry has an empty name before its extension, so its title cannot be built
        // when the advance reaches it. The error is shown once and the timer ends up stopped, so
        // further ticks do not repeat it.
        f.w->playlist->append(QStringList{"/m/a.mp3", ".mp3"});
        f.w->playlist->setCurrentIndex(0);
        f.engine.finishTrack();
        f.w->player()->Timer1_Timer();
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QVERIFY(f.fake.messages.shown[0].text.startsWith(QStringLiteral("The following error occured:  ")));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
        QVERIFY(!f.w->Timer1->isActive());
    }

    void pauseAndResume()
    {
        WindowFixture f;
        f.w->motionSetting = QStringLiteral("1");
        f.w->hsVol->setValue(-900);
        // Forgets what moving the bar sent, so that the list holds only values sent in answer to
        // engine events.
        f.engine.volumes.clear();
        f.engine.startPlaying();
        QVERIFY(f.w->tmrMotion->isActive());
        QCOMPARE(f.engine.volumes, QList<int>{-900});
        QFont font = f.w->lblMP3display->font();
        // Stands for a size in mid-animation. A pause stops the animation but keeps this size,
        // whereas a stop sets it back to 9.
        font.setPointSize(5);
        f.w->lblMP3display->setFont(font);
        // Set by hand to show that a pause leaves the busy cursor alone and that only the return
        // to playing clears it.
        f.fake.cursor.setBusy(true);
        f.engine.changeState(MediaEngine::Paused);
        QVERIFY(!f.w->tmrMotion->isActive());
        QCOMPARE(f.w->lblMP3display->font().pointSize(), 5);
        QVERIFY(f.fake.cursor.busy);
        QVERIFY(!f.w->Timer1->isActive());
        f.engine.changeState(MediaEngine::Playing);
        QVERIFY(f.w->tmrMotion->isActive());
        QVERIFY(!f.fake.cursor.busy);
        // The bar's value is sent again on resuming, hence the second -900.
        QCOMPARE(f.engine.volumes, (QList<int>{-900, -900}));
    }

    void animationOffDoesNotPulse()
    {
        WindowFixture f;
        // With this setting the animation timer stays off even while a track plays.
        f.w->motionSetting = QStringLiteral("0");
        f.engine.startPlaying();
        QVERIFY(!f.w->tmrMotion->isActive());
    }

    void volumeBar()
    {
        WindowFixture f;
        // At -2500, the left end, the bar mutes the engine instead of sending a volume. One step
        // of 200 to -2300 unmutes it and sends the new value.
        f.w->hsVol->setValue(-2500);
        QCOMPARE(f.engine.mutes, QList<bool>{true});
        QVERIFY(f.engine.volumes.isEmpty());
        f.w->hsVol->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(f.w->hsVol->value(), -2300);
        QCOMPARE(f.engine.mutes, (QList<bool>{true, false}));
        QCOMPARE(f.engine.volumes, QList<int>{-2300});
        // At the left end a new track still gets the bar's value and stays muted.
        f.w->hsVol->setValue(-2500);
        f.engine.volumes.clear();
        f.engine.startPlaying();
        QCOMPARE(f.engine.volumes, QList<int>{-2500});
        // The fake answers with the last mute value it was given, so this also shows that the new
        // track did not unmute it.
        QVERIFY(f.engine.Mute());
    }

    void engineErrorShowsItsDescription()
    {
        WindowFixture f;
        f.fake.cursor.setBusy(true);
        // The fake stores the text before it emits the error, so the window can fetch the
        // description while handling the signal. The busy cursor must go too, since no playing
        // state will follow to clear it.
        f.engine.fail(QStringLiteral("Cannot open /m/x.mp3: the file is missing."));
        QVERIFY(!f.fake.cursor.busy);
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown[0].text, QStringLiteral("Cannot open /m/x.mp3: the file is missing."));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
    }

    void engineF1OpensHelp()
    {
        WindowFixture f;
        const int before = f.w->helpAbout()->helpOpenings();
        // Of the two reported keys only the first is F1, and it counts despite its non-zero second
        // argument, so exactly one opening is expected.
        f.engine.reportKeyDown(112, 4);
        f.engine.reportKeyDown(113, 0);
        QCOMPARE(f.w->helpAbout()->helpOpenings(), before + 1);
    }
};

// The tests create widgets, so they need the full application object that this macro sets up.
QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
