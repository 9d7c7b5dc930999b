// The engine's control area: it only sends intents to the playback object and follows its state.

#include "ui/transport/transport_panel.h"
#include "core/playlist/playlist_model.h"
#include "support/fake_window_context.h"
#include "ui/playback/playback.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// An engine whose length the test sets and whose seeks are only recorded. Seek does not move the
// position, so a test that needs a new one assigns it itself.
class TimedEngine : public FakeEngine
{
public:
    double duration = 0;
    QList<double> seeks;
    double Duration() const override { return duration; }
    void Seek(double seconds) override { seeks << seconds; }
};

// A panel bound to a playback object on engine, as the window binds it.
struct BoundPanel
{
    // The order of these members matters: ctx takes fake, and playback takes ctx and playlist, so
    // each must be built before its user. Destruction runs backwards, so the panel goes before the
    // playback object it is bound to.
    FakePlatform fake;
    FakeWindowContext ctx;
    PlaylistModel playlist;
    Playback playback;
    TransportPanel panel;

    explicit BoundPanel(FakeEngine &engine)
        : ctx(engine, fake)
        , playback(ctx, playlist)
    {
        panel.bindTo(playback);
    }
};

} // namespace

class TestTransportPanel : public QObject
{
    Q_OBJECT

private slots:
    void buttonsSendIntents()
    {
        TimedEngine engine;
        BoundPanel bound(engine);
        TransportPanel &panel = bound.panel;
        panel.show();
        // Pause and Stop are enabled only in a state that allows them, and a click on a disabled
        // button does nothing. Hence Playing comes first here, and Stopped is set again before
        // Play is clicked.
        engine.changeState(MediaEngine::Playing);
        QTest::mouseClick(panel.pauseButton(), Qt::LeftButton);
        QCOMPARE(engine.pauseCalls, 1);
        QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
        QCOMPARE(engine.stopCalls, 1);
        engine.changeState(MediaEngine::Stopped);
        QTest::mouseClick(panel.playButton(), Qt::LeftButton);
        QCOMPARE(engine.playCalls, 1);
        QCOMPARE(engine.opened, QStringList()); // intents only: the panel opens nothing itself
    }

    void buttonsFollowThePlayState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<bool>("stop");
        QTest::newRow("stopped") << int(MediaEngine::Stopped) << true << false << false;
        QTest::newRow("paused") << int(MediaEngine::Paused) << true << false << true;
        QTest::newRow("playing") << int(MediaEngine::Playing) << false << true << true;
    }
    void buttonsFollowThePlayState()
    {
        QFETCH(int, state);
        QFETCH(bool, play);
        QFETCH(bool, pause);
        QFETCH(bool, stop);
        TimedEngine engine;
        BoundPanel bound(engine);
        TransportPanel &panel = bound.panel;
        // Passing through Playing first makes the stopped row test a real change of state, not
        // just how the panel looks when new.
        engine.changeState(MediaEngine::Playing);
        engine.changeState(state);
        QCOMPARE(panel.playButton()->isEnabled(), play);
        QCOMPARE(panel.pauseButton()->isEnabled(), pause);
        QCOMPARE(panel.stopButton()->isEnabled(), stop);
    }

    // The last column is the sum of the modifiers: 1 Shift, 2 Ctrl, 4 Alt, so Alt+Shift gives 5.
    // The targets include child widgets because whichever of them has the focus gets the key
    // first.
    void f1IsReportedAsEngineKey_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("shift");
        QTest::newRow("panel") << QStringLiteral("panel") << int(Qt::NoModifier) << 0;
        QTest::newRow("play button, Shift") << QStringLiteral("play") << int(Qt::ShiftModifier) << 1;
        QTest::newRow("seek bar, Ctrl") << QStringLiteral("seek") << int(Qt::ControlModifier) << 2;
        QTest::newRow("stop button, Alt+Shift") << QStringLiteral("stop") << int(Qt::AltModifier | Qt::ShiftModifier) << 5;
    }
    void f1IsReportedAsEngineKey()
    {
        QFETCH(QString, target);
        QFETCH(int, modifiers);
        QFETCH(int, shift);
        TimedEngine engine;
        BoundPanel bound(engine);
        TransportPanel &panel = bound.panel;
        // The casts give the branches one common type; a button pointer and a slider pointer would
        // not convert to each other.
        QWidget *w = target == QLatin1String("play")   ? static_cast<QWidget *>(panel.playButton())
                     : target == QLatin1String("seek") ? static_cast<QWidget *>(panel.seekBar())
                     : target == QLatin1String("stop") ? static_cast<QWidget *>(panel.stopButton())
                                                       : static_cast<QWidget *>(&panel);
        QSignalSpy keys(&engine, &MediaEngine::EngineKeyDown);
        // F2 goes first to show that other keys are not reported, whatever the modifiers.
        QTest::keyClick(w, Qt::Key_F2, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(keys.count(), 0);
        QTest::keyClick(w, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), 112);
        QCOMPARE(keys.at(0).at(1).toInt(), shift);
    }

    void draggingTheSeekBarSeeksOnRelease()
    {
        TimedEngine engine;
        engine.duration = 200.0;
        BoundPanel bound(engine);
        TransportPanel &panel = bound.panel;
        engine.startPlaying();
        QSlider *bar = panel.seekBar();
        QCOMPARE(bar->maximum(), 200 * TransportPanel::kSeekUnitsPerSecond);

        // Holding the slider down and moving it stands in for a drag. At 1000 units a second,
        // 123456 is 123.456 s, shown as 2:03 of 3:20; the label follows the thumb, but the engine
        // hears of it only on release.
        bar->setSliderDown(true);
        bar->setSliderPosition(123456);
        QCOMPARE(panel.timeLabel()->text(), QStringLiteral("2:03/3:20"));
        // The poll does not pull the thumb from under the user's hand.
        engine.position = 10.0;
        // QTimer's timeout is a private signal that outside code cannot emit, so it is invoked by
        // name. This runs a poll at once, without waiting for the interval.
        QMetaObject::invokeMethod(bound.playback.positionPoll(), "timeout");
        QCOMPARE(bar->value(), 123456);
        QCOMPARE(engine.seeks, QList<double>());
        bar->setSliderDown(false);
        QCOMPARE(engine.seeks, QList<double>({123.456}));
    }

    void seekBarKeysSeekByStep()
    {
        TimedEngine engine;
        engine.duration = 60.0;
        BoundPanel bound(engine);
        TransportPanel &panel = bound.panel;
        engine.startPlaying();
        // Placing the bar at 10 s sends no seek, as the expected lists show. Right then adds 5 s
        // to give 15, and Page Up adds 30 s to that to give 45. QTRY_COMPARE keeps the event loop
        // running, so a seek may arrive after the key press has returned.
        panel.setPosition(10.0);
        QTest::keyClick(panel.seekBar(), Qt::Key_Right);
        QTRY_COMPARE(engine.seeks, QList<double>({15.0}));
        QTest::keyClick(panel.seekBar(), Qt::Key_PageUp);
        QTRY_COMPARE(engine.seeks, QList<double>({15.0, 45.0}));
    }

    void positionIsPolledOnlyWhilePlaying()
    {
        TimedEngine engine;
        engine.duration = 200.0;
        BoundPanel bound(engine);
        TransportPanel &panel = bound.panel;
        QVERIFY(!bound.playback.positionPoll()->isActive());
        engine.startPlaying();
        QVERIFY(bound.playback.positionPoll()->isActive());
        // 65.4 s is shown as 1:05, the fraction cut off, while the bar keeps it as 65400 units.
        engine.position = 65.4;
        QMetaObject::invokeMethod(bound.playback.positionPoll(), "timeout");
        QCOMPARE(panel.timeLabel()->text(), QStringLiteral("1:05/3:20"));
        QCOMPARE(panel.seekBar()->value(), 65400);
        engine.changeState(MediaEngine::Paused);
        QVERIFY(!bound.playback.positionPoll()->isActive());
        engine.changeState(MediaEngine::Playing);
        QVERIFY(bound.playback.positionPoll()->isActive());
        // A stop ends the polling and takes the time back to 0:00, but the length of the track
        // stays on show.
        engine.userStop();
        QVERIFY(!bound.playback.positionPoll()->isActive());
        QCOMPARE(panel.timeLabel()->text(), QStringLiteral("0:00/3:20"));
        QCOMPARE(engine.seeks, QList<double>()); // following the engine is not seeking
    }

    // The wait is what is left of the current second: 65.4 leaves 600 ms and 65.99 leaves 10.
    // Exactly on a second, a full 1000 ms remain, not 0, which would make the timer spin.
    void positionPollWakesJustAfterTheNextSecond_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("untilNextSecond"); // ms
        QTest::newRow("inside a second") << 65.4 << 600;
        QTest::newRow("just before a second") << 65.99 << 10;
        QTest::newRow("on a second") << 66.0 << 1000;
        QTest::newRow("start") << 0.0 << 1000;
    }
    void positionPollWakesJustAfterTheNextSecond()
    {
        QFETCH(double, position);
        QFETCH(int, untilNextSecond);
        TimedEngine engine;
        engine.duration = 200.0;
        BoundPanel bound(engine);
        engine.position = position;
        engine.startPlaying();
        // Woken once a second, a little after the time shown changes, never before it.
        const int atStart = bound.playback.positionPoll()->interval();
        // Two whole seconds later the fraction is the same, so the same wait is expected from the
        // interval set after a poll.
        engine.position = position + 2.0;
        QMetaObject::invokeMethod(bound.playback.positionPoll(), "timeout");
        const int afterPoll = bound.playback.positionPoll()->interval();
        for (const int interval : {atStart, afterPoll}) {
            // The lower bound is strict and the slack is 50 ms: at 65.4 s, 601 to 650 ms pass.
            // Waking early would show the old second and leave it standing until the next poll.
            QVERIFY2(interval > untilNextSecond && interval <= untilNextSecond + 50, qPrintable(QString::number(interval)));
        }
        QVERIFY(bound.playback.positionPoll()->isActive());
    }

    // The last track ended (stopped), then the next one fails to open: no state changes, and the
    // engine knows no length any more.
    void failedOpenShowsNoLength()
    {
        TimedEngine engine;
        engine.duration = 200.0;
        BoundPanel bound(engine);
        TransportPanel &panel = bound.panel;
        engine.startPlaying();
        engine.position = 65.0;
        QMetaObject::invokeMethod(bound.playback.positionPoll(), "timeout");
        // The end of a track resets the time but keeps the length, so 3:20 is still shown. The
        // failure below must clear it by itself, as no change of state comes to trigger an update.
        engine.finishTrack();
        QCOMPARE(panel.timeLabel()->text(), QStringLiteral("0:00/3:20"));
        engine.duration = 0;
        engine.opened << QStringLiteral("/m/bad.mp3");
        engine.fail(QStringLiteral("Cannot play /m/bad.mp3: not MPEG audio."));
        QCOMPARE(panel.timeLabel()->text(), QStringLiteral("0:00/0:00"));
        QCOMPARE(panel.seekBar()->maximum(), 0);
    }

    // Fractions are cut off, not rounded: 59.99 gives 0:59. Minutes do not roll over into hours,
    // so 3605 s is 60 minutes and 5 seconds, 60:05, with the seconds padded to two digits. A
    // negative time counts as zero.
    void formatTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0:00");
        QTest::newRow("just under a minute") << 59.99 << QStringLiteral("0:59");
        QTest::newRow("a minute") << 60.0 << QStringLiteral("1:00");
        QTest::newRow("over an hour") << 3605.0 << QStringLiteral("60:05");
        QTest::newRow("negative") << -3.0 << QStringLiteral("0:00");
    }
    void formatTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TransportPanel::formatTime(seconds), text);
    }
};

QTEST_MAIN(TestTransportPanel)
#include "tst_engine_transport_panel.moc"
