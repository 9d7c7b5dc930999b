// The playback object on the fake engine and a fake context, with no widget: what each transport
// call, the neighbour entries and the volume do to the engine, and what it tells its followers.

#include "core/names/step_error.h"
#include "core/paths/path_rules.h"
#include "core/playlist/playlist_model.h"
#include "support/fake_window_context.h"
#include "ui/playback/playback.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {
// The title strip's routine as a record of the titles shown; it fails as the strip does.
class TitleRecordingContext : public FakeWindowContext
{
public:
    using FakeWindowContext::FakeWindowContext;
    // TitleFromPath runs before the append, so when it throws the list stays as it was. An empty
    // list therefore means that no title was shown.
    QStringList titles;
    void ShowTrackTitle(const QString &path) override { titles << TitleFromPath(path); }
};

// The members are built in the order they are declared: the context takes the engine and the
// platform, and the playback takes the context and the playlist. Moving one up would hand out a
// reference to an object not yet built.
struct PlaybackFixture
{
    FakeEngine engine;
    FakePlatform fake;
    TitleRecordingContext ctx{engine, fake};
    PlaylistModel playlist;
    Playback playback{ctx, playlist};
    QStringList log; // what the followers were told, in order

    // All five signals write into one list, so a test can compare the order between different
    // signals, which a separate spy for each could not show. The connections are direct, as all is
    // on one thread, so each line is written while the signal is being sent.
    PlaybackFixture()
    {
        QObject::connect(&playback, &Playback::playStateChanged, &playback,
                         [this](int s) { log << QStringLiteral("state %1").arg(s); });
        QObject::connect(&playback, &Playback::durationChanged, &playback,
                         [this](double s) { log << QStringLiteral("length %1").arg(s); });
        QObject::connect(&playback, &Playback::positionChanged, &playback,
                         [this](double s) { log << QStringLiteral("at %1").arg(s); });
        // The engine's seek count is taken at the moment the signal arrives. A count of 1 after
        // one Seek means the engine had already been moved when the followers were told.
        QObject::connect(&playback, &Playback::seeked, &playback,
                         [this](double s) { log << QStringLiteral("seeked %1 (engine seeks: %2)").arg(s).arg(engine.seeks.size()); });
        QObject::connect(&playback, &Playback::volumeChanged, &playback,
                         [this](int v) { log << QStringLiteral("volume %1").arg(v); });
    }
};

// The order is play, pause, stop, the same as in the "calls" column of the transport rows.
QList<int> transportCalls(const FakeEngine &engine)
{
    return {engine.playCalls, engine.pauseCalls, engine.stopCalls};
}
} // namespace

class TestPlayback : public QObject
{
    Q_OBJECT
private slots:
    // Each call does what the panel's button would in that state, and nothing where the button
    // is disabled.
    void transport_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QList<int>>("calls"); // play, pause, stop

        const int stopped = MediaEngine::Stopped, paused = MediaEngine::Paused, playing = MediaEngine::Playing;
        QTest::newRow("Play when stopped") << stopped << "Play" << QList<int>{1, 0, 0};
        QTest::newRow("Play when paused") << paused << "Play" << QList<int>{1, 0, 0};
        QTest::newRow("Play when playing") << playing << "Play" << QList<int>{0, 0, 0};
        QTest::newRow("Pause when playing") << playing << "Pause" << QList<int>{0, 1, 0};
        QTest::newRow("Pause when paused") << paused << "Pause" << QList<int>{0, 0, 0};
        QTest::newRow("Pause when stopped") << stopped << "Pause" << QList<int>{0, 0, 0};
        // PlayPause pauses only while playing and plays in the other two states, so unlike Play it
        // has an effect in each of the three.
        QTest::newRow("PlayPause when playing") << playing << "PlayPause" << QList<int>{0, 1, 0};
        QTest::newRow("PlayPause when paused") << paused << "PlayPause" << QList<int>{1, 0, 0};
        QTest::newRow("PlayPause when stopped") << stopped << "PlayPause" << QList<int>{1, 0, 0};
        QTest::newRow("Stop when playing") << playing << "Stop" << QList<int>{0, 0, 1};
        QTest::newRow("Stop when paused") << paused << "Stop" << QList<int>{0, 0, 1};
        QTest::newRow("Stop when stopped") << stopped << "Stop" << QList<int>{0, 0, 0};
    }
    void transport()
    {
        QFETCH(int, state);
        QFETCH(QString, call);
        QFETCH(QList<int>, calls);
        PlaybackFixture f;
        // Going through Playing first makes Paused and Stopped real changes of state, as the
        // playback begins in Stopped.
        f.engine.changeState(MediaEngine::Playing);
        f.engine.changeState(state);
        QCOMPARE(f.playback.playState(), state);
        // The rules the panel's buttons show are the ones the calls follow.
        const bool acts = calls != QList<int>{0, 0, 0};
        if (call == QLatin1String("Play"))
            QCOMPARE(Playback::playActsIn(state), acts);
        else if (call == QLatin1String("Pause"))
            QCOMPARE(Playback::pauseActsIn(state), acts);
        else if (call == QLatin1String("Stop"))
            QCOMPARE(Playback::stopActsIn(state), acts);
        if (call == QLatin1String("Play"))
            f.playback.Play();
        else if (call == QLatin1String("Pause"))
            f.playback.Pause();
        else if (call == QLatin1String("PlayPause"))
            f.playback.PlayPause();
        else
            f.playback.Stop();
        QCOMPARE(transportCalls(f.engine), calls);
        // A transport call works on the stream already there: starting again from pause or stop
        // must neither open a file nor seek.
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.engine.seeks.isEmpty());
    }

    // The state, the length and the position come with every change of state; the position is
    // read once a second only while playing.
    void stateIsToldAsTheEngineReportsIt()
    {
        PlaybackFixture f;
        QCOMPARE(f.playback.playState(), int(MediaEngine::Stopped));
        f.engine.duration = 200;
        f.engine.startPlaying();
        // Length and position are told twice, once ahead of the change of state and once right
        // after it. Followers thus have them at hand before they hear "state 2".
        QCOMPARE(f.log, (QStringList{"length 200", "at 0", "state 2", "length 200", "at 0"}));
        QVERIFY(f.playback.positionPoll()->isActive());
        f.log.clear();
        f.engine.position = 65.4;
        // position() already gives the engine's value although no poll has run since it changed;
        // the poll only tells the followers.
        QCOMPARE(f.playback.position(), 65.4);
        // Fires the poll by name instead of waiting a second for it. The timer itself is not
        // touched, so it must still be active afterwards.
        QMetaObject::invokeMethod(f.playback.positionPoll(), "timeout");
        QCOMPARE(f.log, QStringList{"at 65.4"});
        QVERIFY(f.playback.positionPoll()->isActive());
        f.log.clear();
        f.engine.changeState(MediaEngine::Paused);
        // Pausing stops the poll, so this last report is what leaves the followers with the exact
        // position, 65.4, rather than the one from the last tick.
        QCOMPARE(f.log, (QStringList{"state 1", "length 200", "at 65.4"}));
        QVERIFY(!f.playback.positionPoll()->isActive());
        f.engine.changeState(MediaEngine::Playing);
        QVERIFY(f.playback.positionPoll()->isActive());
        f.log.clear();
        f.engine.finishTrack();
        // At the end of a track the position falls back to 0 while the length stays at 200.
        QCOMPARE(f.log, (QStringList{"state 0", "length 200", "at 0"}));
        QVERIFY(!f.playback.positionPoll()->isActive());
        QCOMPARE(f.playback.playState(), int(MediaEngine::Stopped));
        // A failed open changes no state, but the length shown is the engine's, now unknown.
        f.log.clear();
        f.engine.duration = 0;
        f.engine.fail(QStringLiteral("Cannot play /m/bad.mp3: not MPEG audio."));
        QCOMPARE(f.log, (QStringList{"length 0", "at 0"}));
        // The failure must not be answered with a play, pause or stop of the playback's own.
        QCOMPARE(f.engine.playCalls + f.engine.pauseCalls + f.engine.stopCalls, 0);
    }

    // A seek shows the new position first, then moves the engine, then says it was a seek, in
    // whatever state: the engine decides what a seek means when stopped.
    void seek_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("playing") << int(MediaEngine::Playing);
        QTest::newRow("paused") << int(MediaEngine::Paused);
        QTest::newRow("stopped") << int(MediaEngine::Stopped);
    }
    void seek()
    {
        QFETCH(int, state);
        PlaybackFixture f;
        f.engine.changeState(state);
        // Drops whatever the change of state above reported, so that the log holds the seek's
        // lines alone.
        f.log.clear();
        f.playback.Seek(42.5);
        QCOMPARE(f.engine.seeks, QList<double>{42.5});
        QCOMPARE(f.log, (QStringList{"at 42.5", "seeked 42.5 (engine seeks: 1)"}));
        // Seeking in a paused or stopped engine must not start it, nor may it stop a playing one.
        QCOMPARE(transportCalls(f.engine), (QList<int>{0, 0, 0}));
    }

    // A key handed to the playback comes out as the engine's own EngineKeyDown with both numbers
    // unchanged, so whoever listens to the engine needs no second connection for it.
    void keysAreReportedAsTheEngines()
    {
        PlaybackFixture f;
        QSignalSpy keys(&f.engine, &MediaEngine::EngineKeyDown);
        f.playback.KeyDown(112, 1);
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0), (QList<QVariant>{112, 1}));
    }

    // Next and Previous play the neighbour entry as the advance plays an entry; none is the
    // entry already current.
    void neighbours_data()
    {
        QTest::addColumn<int>("count");
        // An index of -1 stands for no selected entry.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("played"); // -1: nothing

        QTest::newRow("Next from the first") << 3 << 0 << 1 << 1;
        // The step wraps round: from index 2 of 3, one further is 3, which becomes 0.
        QTest::newRow("Next from the last wraps") << 3 << 2 << 1 << 0;
        QTest::newRow("Previous from the middle") << 3 << 1 << -1 << 0;
        QTest::newRow("Previous from the first wraps") << 3 << 0 << -1 << 2;
        QTest::newRow("Next with none selected") << 3 << -1 << 1 << 0;
        // No selection needs a rule of its own here: -1 and a step of -1 make -2, which plain
        // wrapping over three entries would turn into 1, but the last entry, 2, is wanted. For
        // Next the sum happens to fit, as -1 + 1 is 0.
        QTest::newRow("Previous with none selected") << 3 << -1 << -1 << 2;
        // Wrapping on a single track leads back to the current entry, and that is not started
        // again. With nothing selected, as two rows further down, the same entry 0 is a new one
        // and is played.
        QTest::newRow("Next on one track, selected: nothing") << 1 << 0 << 1 << -1;
        QTest::newRow("Previous on one track, selected: nothing") << 1 << 0 << -1 << -1;
        QTest::newRow("Next on one track, none selected") << 1 << -1 << 1 << 0;
        QTest::newRow("Next on an empty playlist: nothing") << 0 << -1 << 1 << -1;
        QTest::newRow("Previous on an empty playlist: nothing") << 0 << -1 << -1 << -1;
    }
    void neighbours()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, step);
        QFETCH(int, played);
        PlaybackFixture f;
        const QStringList all{"/music/a one.mp3", "/music/b two.mp3", "/music/c three.mp3"};
        // A count of 0 gives an empty list, which serves the empty playlist rows.
        const QStringList tracks = all.mid(0, count);
        f.playlist.append(tracks);
        f.playlist.setCurrentIndex(current);
        // Real indexes begin at 0, so -1 can stand for an empty answer without being mistaken for
        // an entry.
        QCOMPARE(f.playback.neighbour(step).value_or(-1), played);
        if (step > 0)
            f.playback.Next();
        else
            f.playback.Previous();
        // Stepping moves the selection only; the entries and their order stay.
        QCOMPARE(f.playlist.items(), tracks);
        if (played < 0) {
            QVERIFY(f.engine.opened.isEmpty());
            QVERIFY(f.ctx.titles.isEmpty());
            QCOMPARE(f.playlist.currentIndex(), current);
            // The checks below use played as an index, so the rows that expect nothing must leave
            // here.
            return;
        }
        QCOMPARE(f.engine.opened, QStringList{tracks[played]});
        QCOMPARE(f.ctx.titles, QStringList{TitleFromPath(tracks[played])});
        QCOMPARE(f.playlist.currentIndex(), played);
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    // The entry is selected and handed to the engine before its title fails: the standard error
    // report, and nothing after it.
    void failedStepIsReported()
    {
        PlaybackFixture f;
        // The second entry is nothing but an extension, which leaves no name to make a title from;
        // TitleFromPath fails on it.
        f.playlist.append(QStringList{"/m/a.mp3", ".mp3"});
        f.playlist.setCurrentIndex(0);
        f.playback.Next();
        QCOMPARE(f.engine.opened, QStringList{".mp3"});
        QCOMPARE(f.playlist.currentIndex(), 1);
        QVERIFY(f.ctx.titles.isEmpty());
        QCOMPARE(f.fake.messages.shown.size(), 1);
        // Only the fixed beginning is compared; the rest of the message is left open.
        QVERIFY(f.fake.messages.shown[0].text.startsWith(QStringLiteral("The following error occured:  ")));
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(f.fake.messages.shown[0].title, QStringLiteral("Varnola"));
        // The advance's own caller hears of it instead.
        f.fake.messages.shown.clear();
        // Next catches the error and shows it, whereas PlayPlaylistEntry lets the StepError
        // through and shows nothing. Reporting in both places would give the user the same message
        // twice.
        QVERIFY_THROWS_EXCEPTION(StepError, f.playback.PlayPlaylistEntry(1));
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    // A volume of the quietest end only mutes; any other unmutes, then sets it. A value it has
    // already changes nothing; values past the ends are held there.
    void volume_data()
    {
        // "set" is a series of calls in one run; "mutes" and "volumes" are what the engine
        // received over the whole series, and "told" what the followers heard.
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<QList<bool>>("mutes");
        QTest::addColumn<QList<int>>("volumes");
        QTest::addColumn<QList<int>>("told"); // volumeChanged

        // The engine gets the mute but no volume, while the followers still hear -2500.
        QTest::newRow("the left end mutes only") << QList<int>{-2500} << QList<bool>{true} << QList<int>{}
                                                 << QList<int>{-2500};
        QTest::newRow("one step up from muted") << QList<int>{-2500, -2300} << QList<bool>{true, false}
                                                << QList<int>{-2300} << QList<int>{-2500, -2300};
        // The unmute is sent even though nothing was muted before: any new value above the
        // quietest end brings one along.
        QTest::newRow("full") << QList<int>{0} << QList<bool>{false} << QList<int>{0} << QList<int>{0};
        // The playback already starts at -1250, so neither the engine nor the followers hear
        // anything.
        QTest::newRow("the start value: nothing") << QList<int>{-1250} << QList<bool>{} << QList<int>{}
                                                  << QList<int>{};
        QTest::newRow("twice the same: once") << QList<int>{-900, -900} << QList<bool>{false} << QList<int>{-900}
                                              << QList<int>{-900};
        // 300 is held at 0, giving an unmute and the volume 0. -9000 is held at -2500 and mutes.
        // The -2500 after it equals the value now held, so it adds nothing to any list, which
        // shows that the comparison comes after the holding.
        QTest::newRow("past the ends: held there") << QList<int>{300, -9000, -2500} << QList<bool>{false, true}
                                                   << QList<int>{0} << QList<int>{0, -2500};
    }
    void volume()
    {
        QFETCH(QList<int>, set);
        QFETCH(QList<bool>, mutes);
        QFETCH(QList<int>, volumes);
        QFETCH(QList<int>, told);
        PlaybackFixture f;
        QCOMPARE(f.playback.volume(), Playback::kStartVolume);
        QSignalSpy spy(&f.playback, &Playback::volumeChanged);
        for (int v : set)
            f.playback.setVolume(v);
        QCOMPARE(f.engine.mutes, mutes);
        QCOMPARE(f.engine.volumes, volumes);
        QList<int> heard;
        for (const QList<QVariant> &args : std::as_const(spy))
            heard << args.at(0).toInt();
        QCOMPARE(heard, told);
        // Muted is tied to the value: true at -2500 and false at any other volume.
        QCOMPARE(f.playback.muted(), f.playback.volume() == -2500);
    }

    // Each start of playback writes the volume again, the muted end too; the mute is left as is.
    void volumeIsWrittenAgainAtEachStart()
    {
        PlaybackFixture f;
        f.playback.setVolume(-2500);
        // setVolume(-2500) sent only the mute, so the one -2500 in the engine's list comes from
        // this call.
        f.playback.applyVolume();
        QCOMPARE(f.engine.volumes, QList<int>{-2500});
        QCOMPARE(f.engine.mutes, QList<bool>{true});
        f.playback.setVolume(-700);
        f.playback.applyVolume();
        // The first -700 is setVolume's and the second is applyVolume's. Unlike setVolume,
        // applyVolume writes a value the engine already has, and it adds no entry to the mutes.
        QCOMPARE(f.engine.volumes, (QList<int>{-2500, -700, -700}));
        QCOMPARE(f.engine.mutes, (QList<bool>{true, false}));
    }

    // The desktop's level is the bar's position.
    void level_data()
    {
        QTest::addColumn<double>("level");
        // -1000 can mean "unchanged" because the test sets that volume first and no other row
        // leads to it.
        QTest::addColumn<int>("volume"); // -1000: unchanged

        QTest::newRow("full") << 1.0 << 0;
        // A level from 0 to 1 is spread over the 2500 steps of the bar: 0.5 * 2500 - 2500 = -1250.
        QTest::newRow("half: the bar's middle") << 0.5 << -1250;
        QTest::newRow("a tenth") << 0.1 << -2250;
        QTest::newRow("silent: muted") << 0.0 << -2500;
        // 0.0001 * 2500 is 0.25 of a step, which rounds to none, so the result is the muted end.
        // 0.0004 in the next row makes exactly one step, -2499.
        QTest::newRow("below the first step: muted") << 0.0001 << -2500;
        QTest::newRow("the first step") << 0.0004 << -2499;
        QTest::newRow("louder than full") << 2.0 << 0;
        QTest::newRow("negative") << -0.5 << -2500;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0;
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << -2500;
        // No comparison with NaN is true, so holding it between the ends cannot give a meaningful
        // volume; it is dropped, while the infinities are held at the ends like other large
        // numbers.
        QTest::newRow("not a number: nothing") << std::nan("") << -1000;
    }
    void level()
    {
        QFETCH(double, level);
        QFETCH(int, volume);
        PlaybackFixture f;
        f.playback.setVolume(-1000);
        // Setting the starting volume has itself written to the engine; both lists are emptied so
        // that only setLevel's calls are compared.
        f.engine.mutes.clear();
        f.engine.volumes.clear();
        f.playback.setLevel(level);
        QCOMPARE(f.playback.volume(), volume);
        // The level read back belongs to the volume held, not to the number passed in: 2.0 gives
        // volume 0 and reads back as 1.0, and the NaN row reads (-1000 + 2500) / 2500 = 0.6.
        QCOMPARE(f.playback.level(), (volume + 2500) / 2500.0);
        if (volume == -1000)
            QVERIFY(f.engine.mutes.isEmpty() && f.engine.volumes.isEmpty());
        else if (volume == -2500)
            QCOMPARE(f.engine.mutes, QList<bool>{true});
        else
            QCOMPARE(f.engine.volumes, QList<int>{volume});
        // Setting what was read back changes nothing.
        f.engine.mutes.clear();
        f.engine.volumes.clear();
        // A follower may send back the level it has just been told. That must reach the same whole
        // volume again, or the two sides would keep correcting each other.
        f.playback.setLevel(f.playback.level());
        QCOMPARE(f.playback.volume(), volume);
        QVERIFY(f.engine.mutes.isEmpty() && f.engine.volumes.isEmpty());
    }

    // Goes through all 2501 volumes, because a level is a fraction that a double often cannot hold
    // exactly. Cutting off the decimals instead of rounding could land one step too low for some
    // of them.
    void levelRoundTripsForEveryVolume()
    {
        for (int volume = -2500; volume <= 0; ++volume) {
            const double level = Playback::levelOf(volume);
            // 1 lies outside the volumes, so an empty answer fails the comparison instead of
            // passing for a real value.
            QCOMPARE(Playback::volumeAt(level).value_or(1), volume);
        }
        QCOMPARE(Playback::levelOf(0), 1.0);
        QCOMPARE(Playback::levelOf(-2500), 0.0);
        QVERIFY(!Playback::volumeAt(std::nan("")));
    }
};

// Nothing here needs a widget, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
