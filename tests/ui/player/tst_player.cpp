/*
 * Runs the player on the window's real controls, with a fake engine and fake message boxes behind
 * them. Tracks come in by two ways, a pending path or the file browser, and the tests follow what
 * each does to the playlist, the engine, the title label, the menus and the busy cursor. The
 * engine moves only when a test tells it to, through calls such as startPlaying and finishTrack.
 * The move to the next track has two halves: the end of a track starts Timer1, and Timer1_Timer,
 * called by hand here, does the step. The order of these calls is therefore the scenario itself.
 */
#include "ui/playback/playback.h"
#include "ui/player/player.h"
#include "core/playlist/playlist_model.h"
#include "support/component_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {
// Compared as a whole, so the two spaces between the sentences count.
const QString kUnsupported =
    QStringLiteral("Cannot play back the file.  The format is not supported. (Error=80040265)");

// The player on the window's controls, a fake context and the playback object.
struct PlayerFixture : ComponentFixture
{
    using ComponentFixture::ComponentFixture;
    // Declared before the player, which takes it, and built after the base, which provides the
    // context and the controls both of them use. It works on the window's own playlist, so a step
    // it makes shows in the list the tests read.
    Playback playback{ctx, *controls.playlist};
    Player player{ctx, playback, controls.playerControls()};
};

QStringList items(const PlayerFixture &f)
{
    return f.ui->playlist->items();
}
} // namespace

class TestPlayer : public QObject
{
    Q_OBJECT
private slots:
    // Adding and playing from the browser and from outside.
    void acceptedPendingPathIsAddedAndPlayed()
    {
        PlayerFixture f;
        f.ctx.setPendingPath(QStringLiteral("/music/Rock & Roll.MP3"));
        f.player.AddToPlaylist();
        QCOMPARE(items(f), QStringList{"/music/Rock & Roll.MP3"});
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{"/music/Rock & Roll.MP3"});
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("Rock & Roll"));
        // The pending path is used up, so that a second call cannot add it again.
        QVERIFY(f.ctx.pendingPath().isEmpty());
        QVERIFY(f.ui->mnuSave->isEnabled());
        QVERIFY(!f.ui->mnuClear->isEnabled()); // left to the popup's update
        QVERIFY(!f.fake.cursor.busy);
    }

    void pendingPathAppendedToNonEmptyPlaylistDoesNotInterrupt()
    {
        PlayerFixture f;
        // The engine is not running in this test. What holds the new track back is that the
        // playlist already has an entry, not that something is playing.
        f.ui->playlist->append(QStringLiteral("/m/first.mp3"));
        f.ui->playlist->setCurrentIndex(0);
        f.ui->lblMP3display->setText(QStringLiteral("First"));
        f.ctx.setPendingPath(QStringLiteral("/m/second.mp3"));
        f.player.AddToPlaylist();
        QCOMPARE(items(f), (QStringList{"/m/first.mp3", "/m/second.mp3"}));
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("First"));
    }

    // The same unplayable path ends in two ways. With a file selected the user is told, the path
    // is dropped and Save stays disabled; with nothing selected there is no message, the path
    // stays pending and Save is enabled.
    void rejectedPendingPath_data()
    {
        QTest::addColumn<bool>("fileSelected");
        QTest::newRow("a file selected") << true;
        QTest::newRow("nothing selected") << false;
    }
    void rejectedPendingPath()
    {
        QFETCH(bool, fileSelected);
        PlayerFixture f({"a.mp3"});
        f.browse();
        if (fileSelected)
            f.select({"a.mp3"});
        // The pending path is the one that is judged, not the selection: a.mp3 could be played,
        // yet the playlist stays empty in both rows.
        f.ctx.setPendingPath(QStringLiteral("/tunes/a.wav"));
        f.player.AddToPlaylist();
        QVERIFY(items(f).isEmpty());
        if (fileSelected) {
            QCOMPARE(f.fake.messages.shown.size(), 1);
            QCOMPARE(f.fake.messages.shown[0].text, kUnsupported);
            QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
            QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
            QVERIFY(f.ctx.pendingPath().isEmpty());
            QVERIFY(!f.ui->mnuSave->isEnabled());
        } else {
            QVERIFY(f.fake.messages.shown.isEmpty());
            QCOMPARE(f.ctx.pendingPath(), QStringLiteral("/tunes/a.wav"));
            QVERIFY(f.ui->mnuSave->isEnabled());
        }
        // The cursor must be given back on the rejecting ways out as well.
        QVERIFY(!f.fake.cursor.busy);
    }

    void titleFailureInAddToPlaylistIsReportedWithoutIcon()
    {
        PlayerFixture f;
        // A name that is only an extension can be added and opened but yields no title, so the
        // failure comes after both of those steps and neither is undone.
        f.ctx.setPendingPath(QStringLiteral("/music/.mp3"));
        f.player.AddToPlaylist();
        QCOMPARE(items(f), QStringList{"/music/.mp3"});
        QCOMPARE(f.engine.opened, QStringList{"/music/.mp3"});
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QVERIFY(f.fake.messages.shown[0].text.startsWith(QStringLiteral("The following error occured:  ")));
        // This report has no icon and a window title of its own, unlike the one for a failed
        // advance further down; the two are compared separately so that they are not merged by
        // accident.
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::None);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Tarvessa"));
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("Varnola"));
        QVERIFY(f.ctx.pendingPath().isEmpty());
    }

    // With the panel shut, a double click throws out the five old entries and plays at once,
    // although the playlist was not empty. Of the two selected files only the first is taken.
    void panelShutReplacesPlaylistByOneTrack()
    {
        PlayerFixture f({"SONG.MP3", "other.mp3"});
        f.browse();
        for (int i = 0; i < 5; ++i)
            f.ui->playlist->append(QStringLiteral("/old/%1.mp3").arg(i));
        f.select({"SONG.MP3", "other.mp3"});
        f.player.File1_DblClick();
        QCOMPARE(items(f), QStringList{f.path("SONG.MP3")});
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{f.path("SONG.MP3")});
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("SONG"));
        QVERIFY(f.ui->mnuSave->isEnabled());
        // Here Clear is enabled straight away, whereas AddToPlaylist leaves it to the popup.
        QVERIFY(f.ui->mnuClear->isEnabled());
        QVERIFY(!f.fake.cursor.busy);
    }

    void panelOpenAppendsSelectionAndPlaysFirst()
    {
        PlayerFixture f({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
        f.browse();
        // The open panel turns the same action from replacing the playlist into adding to it, and
        // the whole selection is taken instead of its first file.
        f.ctx.panelOpen = true;
        f.select({"a.mp3", "c.mp3", "d.mp3"});
        f.player.File1_KeyDown(13, 0);
        QCOMPARE(items(f), (QStringList{f.path("a.mp3"), f.path("c.mp3"), f.path("d.mp3")}));
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{f.path("a.mp3")});
        // The title raises the first letter and keeps the others as they are: "a" becomes "A", and
        // "SONG" in the test above stays "SONG".
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("A"));
    }

    void panelOpenAppendsWithoutInterrupting()
    {
        PlayerFixture f({"new.mp3"});
        f.browse();
        f.ctx.panelOpen = true;
        f.ui->playlist->append(QStringLiteral("/m/playing.mp3"));
        f.ui->playlist->setCurrentIndex(0);
        f.ui->lblMP3display->setText(QStringLiteral("Playing"));
        f.select({"new.mp3"});
        f.player.File1_DblClick();
        QCOMPARE(items(f), (QStringList{"/m/playing.mp3", f.path("new.mp3")}));
        // With the panel open, the first new file is played only if the playlist was empty before;
        // here the running title and the selection must stay.
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("Playing"));
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
    }

    void playSelectionLeavesPlaylistAndKeepsBusyCursor()
    {
        PlayerFixture f({"song.mp3"});
        f.browse();
        f.ui->playlist->append(QStringLiteral("/m/x.mp3"));
        f.select({"song.mp3"});
        // Triggering a disabled QAction does nothing, so the entry has to be enabled by hand
        // first.
        f.ui->mnuPlay->setEnabled(true);
        f.ui->mnuPlay->trigger();
        QCOMPARE(f.engine.opened, QStringList{f.path("song.mp3")});
        QCOMPARE(items(f), QStringList{"/m/x.mp3"});
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("Song"));
        // The busy cursor outlives the call on purpose of the wait for the engine: it goes only
        // when playing is reported, two lines below.
        QVERIFY(f.fake.cursor.busy);
        f.engine.startPlaying();
        QVERIFY(!f.fake.cursor.busy);
    }

    void fileListKeys()
    {
        PlayerFixture f({"a.mp3"});
        f.browse();
        // Without a current file Enter must do nothing; the same key plays the file once one is
        // selected, at the end of this test.
        f.ui->File1->setCurrentItem(nullptr);
        QTest::keyClick(f.ui->File1, Qt::Key_Return);
        QVERIFY(items(f).isEmpty());
        QVERIFY(f.engine.opened.isEmpty());
        // Shift is held to show that F1 opens the help with a modifier down too.
        QTest::keyClick(f.ui->File1, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(f.ctx.calls, QStringList{"ShowHelp"});
        f.select({"a.mp3"});
        QTest::keyClick(f.ui->File1, Qt::Key_Return);
        QCOMPARE(f.engine.opened, QStringList{f.path("a.mp3")});
    }

    // An item Qt made current without selecting it is no current file: Enter plays nothing.
    void currentButUnselectedItemIsNoFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the list got the focus") << "focus";
        QTest::newRow("control-click took the only selected file out") << "control-click";
    }
    void currentButUnselectedItemIsNoFile()
    {
        QFETCH(QString, how);
        PlayerFixture f({"a.mp3", "b.mp3"});
        f.browse();
        // Focus and the current item follow real window events, so the window must be shown and
        // active before either row can bring about its state.
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        FileList *files = f.ui->File1;
        if (how == QLatin1String("focus")) {
            files->setCurrentItem(nullptr);
            // Qt makes an item current when a list without one gets the focus, but does not select
            // it.
            files->setFocus(Qt::TabFocusReason);
        } else {
            f.select({"b.mp3"});
            // visualItemRect counts from the viewport's corner, so the click goes to the viewport
            // and not to the list itself.
            const QPoint b = files->visualItemRect(files->item(1)).center();
            QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier, b);
        }
        // Makes sure that the odd state really came about, current but not selected. Without this
        // the checks below would also hold for a list with no current item.
        QVERIFY(files->currentItem());
        QVERIFY(files->selectedItems().isEmpty());
        QCOMPARE(files->FileName(), QString());

        QTest::keyClick(files, Qt::Key_Return);
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(items(f).isEmpty());
        // "Add To Playlist" adds what is selected: nothing.
        f.player.AddToPlaylist();
        QVERIFY(items(f).isEmpty());
        QVERIFY(f.engine.opened.isEmpty());
    }

    // Following the engine.
    void advanceWrapsToFirstEntry()
    {
        PlayerFixture f;
        f.ui->playlist->append(QStringList{"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"});
        f.ui->playlist->setCurrentIndex(2);
        f.engine.startPlaying();
        f.engine.finishTrack();
        // The end of the track only starts the timer; nothing new is opened until its tick.
        QVERIFY(f.ui->Timer1->isActive());
        QCOMPARE(f.ui->lblMP3display->font().pointSize(), 9);
        f.player.Timer1_Timer();
        // The timer must be stopped by its own tick, or it would step on again and again.
        QVERIFY(!f.ui->Timer1->isActive());
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
        QCOMPARE(f.engine.opened, QStringList{"/m/one.mp3"});
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("One"));
    }

    // Three reasons to stay put: the user stopped, the only entry has no other to go to, or there
    // is no entry at all.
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
        QFETCH(QStringList, entries);
        QFETCH(bool, userStop);
        PlayerFixture f;
        f.ui->playlist->append(entries);
        if (!entries.isEmpty())
            f.ui->playlist->setCurrentIndex(0);
        // With the setting at "1" the title pulses while playing, which lets the test see that the
        // pulse ends with the track.
        f.ctx.setMotionSetting(QStringLiteral("1"));
        f.engine.startPlaying();
        QVERIFY(f.ui->tmrMotion->isActive());
        if (userStop)
            f.engine.userStop();
        else
            f.engine.finishTrack();
        QVERIFY(!f.ui->tmrMotion->isActive());
        QCOMPARE(f.ui->lblMP3display->font().pointSize(), 9);
        // The tick is called even if no timer is running, so the handler itself has to decide that
        // there is nothing to do.
        f.player.Timer1_Timer();
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.ui->playlist->currentIndex(), entries.isEmpty() ? -1 : 0);
        QVERIFY(!f.ui->Timer1->isActive());
    }

    // The step counts from the selected entry: 0 leads to 1 (b), 2 to 3 (d), and no selection to
    // the first (a). The track that was playing is not in the playlist, so it cannot give the
    // place.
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
        QFETCH(int, selected);
        QFETCH(QString, next);
        PlayerFixture f({"outside.mp3"});
        f.ui->playlist->append(QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"});
        f.ui->playlist->setCurrentIndex(selected);
        f.browse();
        f.select({"outside.mp3"});
        f.ui->mnuPlay->setEnabled(true);
        f.ui->mnuPlay->trigger();
        f.engine.startPlaying();
        f.engine.finishTrack();
        f.player.Timer1_Timer();
        // The engine has opened outside.mp3 as well, so only the last path is compared.
        QCOMPARE(f.engine.opened.last(), next);
        QCOMPARE(f.ui->playlist->currentText(), next);
    }

    void newStreamBeforeTickCancelsAdvance()
    {
        PlayerFixture f;
        f.ui->playlist->append(QStringList{"/m/a.mp3", "/m/b.mp3"});
        f.ui->playlist->setCurrentIndex(0);
        // The end of the track makes an advance due; the start that follows takes it back, so a
        // late tick does not cut off the track the user has chosen.
        f.engine.finishTrack();
        f.engine.startPlaying(); // the user started another track in the meantime
        f.player.Timer1_Timer();
        QVERIFY(f.engine.opened.isEmpty());
    }

    void advanceFailureIsReported()
    {
        PlayerFixture f;
        // The advance from entry 0 reaches ".mp3", which has no title, so the step fails inside
        // the timer's handler and must be reported there.
        f.ui->playlist->append(QStringList{"/m/a.mp3", ".mp3"});
        f.ui->playlist->setCurrentIndex(0);
        f.engine.finishTrack();
        f.player.Timer1_Timer();
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QVERIFY(f.fake.messages.shown[0].text.startsWith(QStringLiteral("The following error occured:  ")));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
        // A timer left running after the failure would show the same message at each tick.
        QVERIFY(!f.ui->Timer1->isActive());
    }

    void pauseAndResume()
    {
        PlayerFixture f;
        f.ctx.setMotionSetting(QStringLiteral("1"));
        f.ui->hsVol->setValue(-900);
        // Moving the bar has already sent -900 to the engine; the list is emptied so that it holds
        // only what the starts of playback write.
        f.engine.volumes.clear();
        f.engine.startPlaying();
        QVERIFY(f.ui->tmrMotion->isActive());
        QCOMPARE(f.engine.volumes, QList<int>{-900});
        QFont font = f.ui->lblMP3display->font();
        // Puts in a size as the pulse might leave it. Pausing must keep it, unlike the end of a
        // track, which sets the font to 9.
        font.setPointSize(5);
        f.ui->lblMP3display->setFont(font);
        // Set by hand to tell the two changes apart: a pause leaves the busy cursor alone, and
        // only playing takes it away.
        f.fake.cursor.setBusy(true);
        f.engine.changeState(MediaEngine::Paused);
        QVERIFY(!f.ui->tmrMotion->isActive());
        QCOMPARE(f.ui->lblMP3display->font().pointSize(), 5);
        QVERIFY(f.fake.cursor.busy);
        QVERIFY(!f.ui->Timer1->isActive());
        f.engine.changeState(MediaEngine::Playing);
        QVERIFY(f.ui->tmrMotion->isActive());
        QVERIFY(!f.fake.cursor.busy);
        // Resuming counts as a start of playback, so the volume is written a second time though
        // the bar has not moved.
        QCOMPARE(f.engine.volumes, (QList<int>{-900, -900}));
    }

    void animationOffDoesNotPulse()
    {
        PlayerFixture f;
        f.ctx.setMotionSetting(QStringLiteral("0"));
        f.engine.startPlaying();
        QVERIFY(!f.ui->tmrMotion->isActive());
    }

    void volumeBar()
    {
        PlayerFixture f;
        f.ui->hsVol->setValue(-2500);
        QCOMPARE(f.engine.mutes, QList<bool>{true});
        QVERIFY(f.engine.volumes.isEmpty());
        // One step of the bar is 200: -2500 + 200 = -2300, the first value that is heard again.
        f.ui->hsVol->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(f.ui->hsVol->value(), -2300);
        QCOMPARE(f.engine.mutes, (QList<bool>{true, false}));
        QCOMPARE(f.engine.volumes, QList<int>{-2300});
        // At the left end a new track still gets the bar's value and stays muted.
        f.ui->hsVol->setValue(-2500);
        f.engine.volumes.clear();
        f.engine.startPlaying();
        QCOMPARE(f.engine.volumes, QList<int>{-2500});
        // Writing the volume must not undo the mute, or a new track would be heard with the bar at
        // its left end.
        QVERIFY(f.engine.Mute());
    }

    void engineErrorShowsItsDescription()
    {
        PlayerFixture f;
        // Set by hand as if a file were being opened; a failed open is not followed by the playing
        // state that would otherwise clear it.
        f.fake.cursor.setBusy(true);
        f.engine.fail(QStringLiteral("Cannot open /m/x.mp3: the file is missing."));
        QVERIFY(!f.fake.cursor.busy);
        QCOMPARE(f.fake.messages.shown.size(), 1);
        // The engine's text is shown word for word, without the opening sentence that failed steps
        // get.
        QCOMPARE(f.fake.messages.shown[0].text, QStringLiteral("Cannot open /m/x.mp3: the file is missing."));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
    }

    void engineF1OpensHelp()
    {
        PlayerFixture f;
        // The first key opens the help with a modifier value of 4 as well, and the second does
        // nothing, so two reports give a single call.
        f.engine.reportKeyDown(112, 4);
        f.engine.reportKeyDown(113, 0);
        QCOMPARE(f.ctx.calls, QStringList{"ShowHelp"});
    }
};

// These tests use real widgets and therefore need a QApplication, which this macro sets up.
QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
