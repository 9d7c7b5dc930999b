/*
 * Tests the player's media-control component from the outside, as a client on a private session
 * bus. main starts a bus daemon, puts its address in the environment and then runs the test class.
 * Tests that use the bus build a fixture holding the player side and a desktop client in one
 * process, so a call and its answer pass through the same event loop. A test waits until the
 * component has settled, drives the fake engine, the widgets or the bus, then reads properties
 * back or looks at what the client recorded. Announcements come later than the act behind them, so
 * they are compared with the QTRY macros.
 */
#include "core/paths/paths.h"
#include "mpris/mpris_values.h"
#include "ui/playback/playback.h"
#include "core/playlist/playlist_model.h"
#include "mpris_fixture.h"
#include "core/paths/path_rules.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The service name and object path come from the component itself, so a change there is followed
// here; the interface names are spelled out, as other clients have to spell them.
const QString kService = QString::fromLatin1(Mpris::kServiceName);
const QString kPath = QString::fromLatin1(Mpris::kObjectPath);
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The macro has to expand to a string literal, because QStringLiteral builds its string at compile
// time. The result is absolute, as the file URLs compared later need.
QString fixture(const QString &name)
{
    return QDir(QStringLiteral(VARNOLA_AUDIO_FIXTURES)).absoluteFilePath(name);
}

// A value as it came off the bus, with maps and lists in the demarshalled form Qt gives them.
QVariant plain(const QVariant &value)
{
    // A Get reply wraps its value in a variant. The exact type is tested as well as the
    // conversion, and the recursion undoes a variant inside a variant.
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    // Basic values such as bool, double and string arrive ready to use. This is also where the
    // recursion ends.
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    // Containers stay packed in a QDBusArgument until they are cast, and the cast has to match the
    // signature, hence the tests on it below.
    const auto arg = value.value<QDBusArgument>();
    if (arg.currentSignature() == QLatin1String("a{sv}")) {
        QVariantMap map = qdbus_cast<QVariantMap>(arg);
        // The values in the map may be packed themselves. An artist list inside the metadata, for
        // example, has to become a QStringList before it can equal the expected one.
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        return map;
    }
    if (arg.currentSignature() == QLatin1String("as"))
        return qdbus_cast<QStringList>(arg);
    // A container with another signature goes back undecoded, so comparing it with a plain value
    // fails.
    return value;
}

// The desktop's side: a connection of its own to the private bus, calls that keep the test's
// event loop turning (the player answers from it), and a record of what the player announced.
class Desktop : public QObject
{
    Q_OBJECT
public:
    // The name Qt keeps the connection under. Two clients alive together need different names:
    // connectToBus returns the existing connection for a name in use, and the first destructor
    // would then disconnect both.
    const QString connection;
    QDBusConnection bus;
    // One entry for each property, so a signal carrying two properties adds two entries here and
    // one to signals_.
    QList<QPair<QString, QVariant>> changes; // PropertiesChanged of the player interface, in order
    // Tells one signal with two properties from two signals with one each. The underscore keeps
    // the name clear of Qt's signals macro.
    QList<QVariantMap> signals_;             // each PropertiesChanged whole
    // Positions in microseconds, in order of arrival.
    QList<qlonglong> seeked;

    explicit Desktop(const QString &connectionName = QStringLiteral("desktop"))
        : connection(connectionName)
        , bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
        // These string-based connections are matched at run time: the slot signatures must agree
        // with the signal's arguments, or nothing is delivered and the compiler says nothing.
        bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        bus.connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(seekedTo(qlonglong)));
    }
    // Gives up Qt's reference under this name; the connection closes once the bus member, which
    // holds another, is gone too.
    ~Desktop() override { QDBusConnection::disconnectFromBus(connection); }

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        m.setArguments(args);
        // A plain blocking call would wait for an answer that this same thread has to give, and
        // would end in an error after the 10 seconds. With this mode events are handled during the
        // wait, so widgets and engine signals may run inside it.
        return bus.call(m, QDBus::BlockWithGui, 10000);
    }
    // Returns at once, before the player has seen the call. This suits tests that send many calls
    // together or go on driving the engine before the answer comes.
    QDBusPendingCall callLater(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        m.setArguments(args);
        return bus.asyncCall(m, 60000);
    }
    QVariant get(const QString &name, const QString &interface = kPlayer)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        // An error reply gives an invalid QVariant, which differs from the values the tests
        // expect, so a failed read shows up as a failed comparison.
        return reply.type() == QDBusMessage::ReplyMessage ? plain(reply.arguments().value(0)) : QVariant();
    }
    bool set(const QString &name, const QVariant &value)
    {
        // Set takes a variant as its third argument. Without the QDBusVariant wrapper a double
        // would be sent as "d" and the call would not match the method's signature "ssv".
        const QDBusMessage reply =
            call(kProperties, QStringLiteral("Set"), {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
        // True says that the call was accepted. Its effect may still be to come, so callers wait
        // or settle before looking at it.
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    // The player carries a method out after its reply; a later call is answered after it is done.
    void settle() { get(QStringLiteral("PlaybackStatus")); }
    // Asks the bus daemon, not the component, so it also works after the component is gone.
    bool nameOnBus() { return bus.interface()->isServiceRegistered(kService); }

    // The property's whole history, oldest first. Comparing it with {true, false} therefore checks
    // the order and also that nothing was announced twice.
    QVariantList announced(const QString &property) const
    {
        QVariantList values;
        for (const auto &c : changes)
            if (c.first == property)
                values.append(c.second);
        return values;
    }

public slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // Changes of the root interface are left out of both records, so counts of signals concern
        // the player interface alone.
        if (interface != kPlayer)
            return;
        QVariantMap whole;
        // The map is sorted by key, so the entries of one signal land in changes in the order of
        // their names, not in the order the player changed them.
        for (auto it = changed.begin(); it != changed.end(); ++it)
            whole.insert(it.key(), plain(it.value()));
        signals_.append(whole);
        for (auto it = changed.begin(); it != changed.end(); ++it)
            changes.append({it.key(), plain(it.value())});
    }
    void seekedTo(qlonglong position) { seeked.append(position); }
};

// Joins the player side and a client. The base is built first, so the component exists before the
// client connects, and the client is destroyed before the component.
struct BusFixture : MprisFixture
{
    Desktop desktop;
    using MprisFixture::MprisFixture;

    // Settled alone is not enough: it is also true when the component is queued behind another
    // owner or has found no bus. On a timeout the first half is false and the state is not looked
    // at.
    bool onBus() { return settled() && mpris.busState() == Mpris::BusState::Registered; }
    // The engine opens path and plays it, with the title in the strip, as Player would.
    void open(const QString &path)
    {
        // The fake notes this path in engine.opened, so a test that checks the opened files has to
        // count this one too.
        engine.SetFileName(path);
        ctx.ShowTrackTitle(path);
        engine.startPlaying();
    }
};
} // namespace

// Each private slot is a test, and a slot ending in _data fills the table for the test of the same
// name. The test runs once for each row and builds its fixture inside, so no state passes from row
// to row.
class TestMpris : public QObject
{
    Q_OBJECT
private slots:
    void nameAndIdentity()
    {
        {
            // The inner block ends the fixture's life before the last check, which is about what
            // is left on the bus afterwards.
            BusFixture f;
            QVERIFY(f.onBus());
            QVERIFY(f.desktop.nameOnBus());
            QCOMPARE(f.desktop.get(QStringLiteral("Identity"), kRoot), QVariant(QStringLiteral("Varnola")));
            QCOMPARE(f.desktop.get(QStringLiteral("DesktopEntry"), kRoot), QVariant(QStringLiteral("varnola")));
            QCOMPARE(f.desktop.get(QStringLiteral("CanQuit"), kRoot), QVariant(true));
            QCOMPARE(f.desktop.get(QStringLiteral("CanRaise"), kRoot), QVariant(true));
            QCOMPARE(f.desktop.get(QStringLiteral("HasTrackList"), kRoot), QVariant(false));
            QCOMPARE(f.desktop.get(QStringLiteral("SupportedUriSchemes"), kRoot), QVariant(QStringList{"file"}));
            const QStringList mime = f.desktop.get(QStringLiteral("SupportedMimeTypes"), kRoot).toStringList();
            QVERIFY(mime.contains("audio/mpeg"));
            QVERIFY(mime.contains("audio/x-mpegurl"));
            // Nothing to play yet: only the control itself is there.
            for (const char *can : {"CanPlay", "CanPause", "CanSeek", "CanGoNext", "CanGoPrevious"})
                QCOMPARE(f.desktop.get(QString::fromLatin1(can)), QVariant(false));
            QCOMPARE(f.desktop.get(QStringLiteral("CanControl")), QVariant(true));
            QCOMPARE(f.desktop.get(QStringLiteral("Rate")), QVariant(1.0));
            // Position is read, never announced; the rest of the interface is still there.
            const QString xml = f.desktop.call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                               QStringLiteral("Introspect"))
                                    .arguments()
                                    .value(0)
                                    .toString();
            // White space between the two tags is allowed for, so the check does not depend on how
            // the description is laid out. On failure the whole XML is printed.
            QVERIFY2(xml.contains(QRegularExpression(
                         R"(<property name="Position" type="x" access="read">\s*)"
                         R"(<annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/>)")),
                     qPrintable(xml));
            // The tag closes itself, which also shows that Volume carries no annotation, unlike
            // Position above.
            QVERIFY(xml.contains(R"(<property name="Volume" type="d" access="readwrite"/>)"));
            QVERIFY(xml.contains(R"(<method name="PlayPause"/>)"));
            // Nothing opened yet: no track.
            QCOMPARE(f.desktop.get(QStringLiteral("Metadata")), QVariant(QVariantMap()));
            QCOMPARE(f.desktop.get(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Stopped")));
        }
        // Gone with the component, and free for the next one.
        Desktop desktop;
        // The daemon learns of the release a little later than the destructor runs, hence the
        // wait. A new client is needed because the fixture's own went with it.
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.nameOnBus(), 10000);
    }

    void playbackStatusFollowsTheEngine()
    {
        BusFixture f;
        QVERIFY(f.onBus());
        // Playing comes twice, to show that going back to an earlier state is announced again.
        const QList<QPair<int, QString>> steps{{MediaEngine::Playing, "Playing"},
                                               {MediaEngine::Paused, "Paused"},
                                               {MediaEngine::Playing, "Playing"},
                                               {MediaEngine::Stopped, "Stopped"}};
        QStringList expected;
        for (const auto &[state, name] : steps) {
            f.engine.changeState(state);
            expected << name;
            // The read also turns the event loop, so this state's announcement is not merged with
            // the next one's, as changes made in one turn can be.
            QCOMPARE(f.desktop.get(QStringLiteral("PlaybackStatus")).toString(), name);
        }
        // A state the engine does not have changes nothing.
        emit f.engine.PlayStateChange(MediaEngine::Stopped, 7);
        // Waits for the four expected announcements; the settle after it gives a fifth, from the
        // unknown state 7, the chance to appear before the lists are compared.
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("PlaybackStatus")).size(), expected.size());
        f.desktop.settle();
        QCOMPARE(f.desktop.get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
        QStringList announced;
        for (const QVariant &v : f.desktop.announced(QStringLiteral("PlaybackStatus")))
            announced << v.toString();
        QCOMPARE(announced, expected);
    }

    // Play, Pause, PlayPause and Stop press the transport panel's buttons, so they do what the
    // buttons would do in that state, and nothing where a button is disabled.
    void transport_data()
    {
        // The last column holds how often the engine's play, pause and stop are called. {0, 0, 0}
        // means that the method is accepted and does nothing.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<int>>("calls"); // play, pause, stop

        QTest::newRow("Play when stopped") << int(MediaEngine::Stopped) << "Play" << QList<int>{1, 0, 0};
        QTest::newRow("Play when paused") << int(MediaEngine::Paused) << "Play" << QList<int>{1, 0, 0};
        QTest::newRow("Play when playing") << int(MediaEngine::Playing) << "Play" << QList<int>{0, 0, 0};
        QTest::newRow("Pause when playing") << int(MediaEngine::Playing) << "Pause" << QList<int>{0, 1, 0};
        QTest::newRow("Pause when stopped") << int(MediaEngine::Stopped) << "Pause" << QList<int>{0, 0, 0};
        QTest::newRow("PlayPause when playing") << int(MediaEngine::Playing) << "PlayPause" << QList<int>{0, 1, 0};
        QTest::newRow("PlayPause when paused") << int(MediaEngine::Paused) << "PlayPause" << QList<int>{1, 0, 0};
        QTest::newRow("PlayPause when stopped") << int(MediaEngine::Stopped) << "PlayPause" << QList<int>{1, 0, 0};
        QTest::newRow("Stop when playing") << int(MediaEngine::Playing) << "Stop" << QList<int>{0, 0, 1};
        QTest::newRow("Stop when paused") << int(MediaEngine::Paused) << "Stop" << QList<int>{0, 0, 1};
        QTest::newRow("Stop when stopped") << int(MediaEngine::Stopped) << "Stop" << QList<int>{0, 0, 0};
    }
    void transport()
    {
        QFETCH(int, state);
        QFETCH(QString, method);
        QFETCH(QList<int>, calls);
        BusFixture f;
        QVERIFY(f.onBus());
        // Each row's state is reached by way of Playing, so Paused and Stopped come as a change
        // from a playing track.
        f.engine.changeState(MediaEngine::Playing);
        f.engine.changeState(state);
        // A method that has nothing to do still gets a normal reply, not an error.
        QCOMPARE(f.desktop.call(kPlayer, method).type(), QDBusMessage::ReplyMessage);
        f.desktop.settle();
        // The rows with {0, 0, 0} also show that changeState itself does not count as a play,
        // pause or stop call.
        QCOMPARE((QList<int>{f.engine.playCalls, f.engine.pauseCalls, f.engine.stopCalls}), calls);
        // Play after a stop goes on with the file the engine already has; it does not open it
        // again.
        QVERIFY(f.engine.opened.isEmpty());
    }

    void nextAndPrevious_data()
    {
        // The list has three tracks, so the indexes run from 0 to 2. From 2, Next wraps round to
        // 0; from 0, Previous wraps round to 2.
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("played");

        QTest::newRow("Next from the first") << 0 << "Next" << 1;
        QTest::newRow("Next from the last wraps") << 2 << "Next" << 0;
        QTest::newRow("Previous from the middle") << 1 << "Previous" << 0;
        QTest::newRow("Previous from the first wraps") << 0 << "Previous" << 2;
        // With no current entry, index -1, Next begins at the first track and Previous at the
        // last. Plain arithmetic on -1 would give 0 for Next but -2 for Previous, so the second
        // case needs care.
        QTest::newRow("Next with none selected") << -1 << "Next" << 0;
        QTest::newRow("Previous with none selected") << -1 << "Previous" << 2;
    }
    void nextAndPrevious()
    {
        QFETCH(int, current);
        QFETCH(QString, method);
        QFETCH(int, played);
        BusFixture f;
        const QStringList tracks{"/music/a one.mp3", "/music/b two.mp3", "/music/c three.mp3"};
        f.ui->playlist->append(tracks);
        f.ui->playlist->setCurrentIndex(current);
        QVERIFY(f.onBus());
        QCOMPARE(f.desktop.get(QStringLiteral("CanGoNext")), QVariant(true));
        QCOMPARE(f.desktop.get(QStringLiteral("CanGoPrevious")), QVariant(true));
        f.desktop.call(kPlayer, method);
        // Comparing the whole list checks that exactly one file was opened, not just that the
        // right one was among them.
        QTRY_COMPARE(f.engine.opened, QStringList{tracks[played]});
        QCOMPARE(f.ui->playlist->currentIndex(), played);
        QCOMPARE(f.ui->lblMP3display->text(), TitleFromPath(tracks[played]));
        // Moving through the tracks must not reorder the list or drop entries from it.
        QCOMPARE(f.ui->playlist->items(), tracks);
    }

    // Each flag says whether its call would act now.
    void capabilities_data()
    {
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("state");      // -1: nothing opened
        // The order of these flags has to match the list of property names in capabilities(),
        // which reads them by position.
        QTest::addColumn<QList<bool>>("can"); // next, previous, play, pause, seek

        const int none = -1, stopped = MediaEngine::Stopped, playing = MediaEngine::Playing;
        QTest::newRow("empty") << 0 << -1 << none << QList<bool>{false, false, false, false, false};
        // The only track is already the current one, so Next and Previous have nowhere to go.
        QTest::newRow("one track, playing") << 1 << 0 << playing << QList<bool>{false, false, true, true, true};
        // The same list with nothing selected can be moved into, so Next and Previous are
        // possible, while Play has no opened file to act on.
        QTest::newRow("one track, none selected") << 1 << -1 << none << QList<bool>{true, true, false, false, false};
        // After a stop the file is still there for Play, but there is nothing to pause or to seek
        // in.
        QTest::newRow("two tracks, stopped") << 2 << 0 << stopped << QList<bool>{true, true, true, false, false};
        QTest::newRow("two tracks, paused") << 2 << 1 << int(MediaEngine::Paused) << QList<bool>{true, true, true, true, true};
    }
    void capabilities()
    {
        QFETCH(int, tracks);
        QFETCH(int, current);
        QFETCH(int, state);
        QFETCH(QList<bool>, can);
        BusFixture f;
        const QStringList all{"/music/a.mp3", "/music/b.mp3"};
        f.ui->playlist->append(all.mid(0, tracks));
        f.ui->playlist->setCurrentIndex(current);
        // Rows with -1 skip the open. The others open a file first, which leaves the engine
        // playing, and then move it to the row's state.
        if (state >= 0) {
            f.open(all[std::max(current, 0)]);
            f.engine.changeState(state);
        }
        QVERIFY(f.onBus());
        const QStringList names{"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek"};
        QList<bool> read;
        for (const QString &name : names)
            read << f.desktop.get(name).toBool();
        QCOMPARE(read, can);
        // A call a flag says is void does nothing.
        const int opened = f.engine.opened.size();
        // Positions 0, 1 and 4 are CanGoNext, CanGoPrevious and CanSeek in the list above. Play
        // and Pause are not tried here.
        if (!can[0])
            f.desktop.call(kPlayer, QStringLiteral("Next"));
        if (!can[1])
            f.desktop.call(kPlayer, QStringLiteral("Previous"));
        if (!can[4])
            f.desktop.call(kPlayer, QStringLiteral("Seek"), {qlonglong(1'000'000)});
        f.desktop.settle();
        QCOMPARE(f.engine.opened.size(), opened);
        // Holds for all rows: where seeking is possible no Seek was sent, and where it is not the
        // call had to be ignored.
        QVERIFY(f.engine.seeks.isEmpty());
    }

    void capabilityChangesAreAnnounced()
    {
        BusFixture f;
        QVERIFY(f.onBus());
        f.ui->playlist->append(QStringLiteral("/music/a.mp3"));
        f.ui->playlist->append(QStringLiteral("/music/b.mp3")); // the same turn: one announcement
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("CanGoNext")), QVariantList{true});
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("CanGoPrevious")), QVariantList{true});
        // Removing the second track is not enough to turn the flag: a single track can still be
        // moved to while it is not the current one.
        f.ui->playlist->removeAt(1);
        f.ui->playlist->setCurrentIndex(0); // one track, and it is the current one
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("CanGoNext")), (QVariantList{true, false}));
        f.open(QStringLiteral("/music/a.mp3"));
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("CanPause")), QVariantList{true});
        // These two compares do not wait, so CanSeek and CanPlay must have been announced no later
        // than CanPause.
        QCOMPARE(f.desktop.announced(QStringLiteral("CanSeek")), QVariantList{true});
        QCOMPARE(f.desktop.announced(QStringLiteral("CanPlay")), QVariantList{true});
        // Stopping takes CanSeek away but leaves CanPlay, so the two flags cannot be derived from
        // one shared condition.
        f.engine.userStop();
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("CanSeek")), (QVariantList{true, false}));
        QCOMPARE(f.desktop.get(QStringLiteral("CanPlay")), QVariant(true)); // Play starts it again
    }

    // A level from the desktop moves the bar to its nearest whole value; the bar's own handler
    // then mutes or sets the engine's volume.
    void volumeFromTheDesktop_data()
    {
        // The bar runs from -2500 to 0, and a level maps to level * 2500 - 2500, rounded. For 0.1
        // that is 250 - 2500 = -2250.
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("bar");

        QTest::newRow("full") << 1.0 << 0;
        QTest::newRow("half: the bar's middle") << 0.5 << -1250;
        QTest::newRow("a tenth") << 0.1 << -2250;
        QTest::newRow("silent: muted") << 0.0 << -2500;
        // 0.0001 * 2500 is 0.25, which rounds to 0 and gives the bottom of the bar. In the next
        // row 0.0004 * 2500 is 1, the lowest step that can be heard.
        QTest::newRow("below the first step: muted") << 0.0001 << -2500;
        QTest::newRow("the first step") << 0.0004 << -2499;
        QTest::newRow("louder than full") << 2.0 << 0;
        QTest::newRow("negative") << -0.5 << -2500;
        // Infinities are held to the ends like other levels out of range. They have to be limited
        // before the conversion to int, which is undefined for them in C++.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0;
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << -2500;
        // Not a number compares false with everything, so limiting by comparison does not catch
        // it; the bar must stay where it was.
        QTest::newRow("not a number: nothing") << std::nan("") << -1000;
    }
    void volumeFromTheDesktop()
    {
        QFETCH(double, volume);
        QFETCH(int, bar);
        BusFixture f;
        // -1000 is the expected value of the last row alone, so in the other rows the bar has to
        // move. It is set before the component is on the bus, and so is not among the announced
        // values.
        f.ui->hsVol->setValue(-1000);
        QVERIFY(f.onBus());
        QVERIFY(f.desktop.set(QStringLiteral("Volume"), volume));
        QTRY_COMPARE(f.ui->hsVol->value(), bar);
        // The wait above passed at once here, as the bar was already at -1000. The settle gives
        // the call time to do harm before the bar is checked again.
        if (bar == -1000) {
            f.desktop.settle();
            QCOMPARE(f.ui->hsVol->value(), bar);
            QCOMPARE(f.engine.volumes, QList<int>{-1000}); // the fixture's own setting only
            return;
        }
        // The bottom of the bar mutes the engine instead of setting a volume, so the list of
        // volumes is not looked at in that case.
        if (bar == -2500) {
            QCOMPARE(f.engine.mutes.last(), true);
        } else {
            QCOMPARE(f.engine.mutes.last(), false);
            QCOMPARE(f.engine.volumes.last(), bar);
        }
        // What is read is the level of the bar, not the number that was sent: after setting 2.0 it
        // is 1.0.
        const double readBack = f.desktop.get(QStringLiteral("Volume")).toDouble();
        QCOMPARE(readBack, Playback::levelOf(bar));
        // At the first step (-2499 + 2500) / 2500 is 0.0004. Sent back, that is 1 step above the
        // bottom again, so a client repeating what it read does not make the volume drift.
        QCOMPARE(readBack, (bar + 2500) / 2500.0);
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("Volume")), QVariantList{readBack});
        // Setting what was read back leaves the bar where it is.
        QVERIFY(f.desktop.set(QStringLiteral("Volume"), readBack));
        f.desktop.settle();
        QCOMPARE(f.ui->hsVol->value(), bar);
        // The bar did not move the second time, so the client hears nothing new and cannot end up
        // in a loop of echoes.
        QCOMPARE(f.desktop.announced(QStringLiteral("Volume")).size(), 1);
    }

    void movingTheBarIsAnnounced()
    {
        BusFixture f;
        QVERIFY(f.onBus());
        // The default position reads as the middle.
        QCOMPARE(f.ui->hsVol->value(), -1250);
        QCOMPARE(f.desktop.get(QStringLiteral("Volume")), QVariant(0.5));
        // (-2000 + 2500) / 2500 is 0.2, the level the client hears.
        f.ui->hsVol->setValue(-2000);
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("Volume")), QVariantList{0.2});
        // This position would be 0.96. No event loop runs before the next line, so that level must
        // be missing from the list.
        f.ui->hsVol->setValue(-100);
        f.ui->hsVol->setValue(-2500); // in the same turn: the desktop hears the last one
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("Volume")), (QVariantList{0.2, 0.0}));
        QCOMPARE(f.desktop.get(QStringLiteral("Volume")), QVariant(0.0));
    }

    // Seek and SetPosition go through the transport panel's seek bar; the desktop hears Seeked.
    void seeking_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("method");
        QTest::addColumn<qlonglong>("argument"); // microseconds
        QTest::addColumn<bool>("currentTrack");   // SetPosition names the track playing
        QTest::addColumn<double>("target");       // seconds; -1: no seek

        const int playing = MediaEngine::Playing;
        // The test puts the position at 10 seconds, so the targets follow from there: 10 + 5 = 15,
        // then 10 - 4.5 = 5.5, and 10 - 60 = -50, held to 0.
        QTest::newRow("forwards") << playing << "Seek" << 5'000'000LL << true << 15.0;
        QTest::newRow("backwards") << playing << "Seek" << -4'500'000LL << true << 5.5;
        QTest::newRow("back past the start: the start") << playing << "Seek" << -60'000'000LL << true << 0.0;
        // The sum with 10 seconds still fits in 64 bits, but negating this offset would not: its
        // positive counterpart is one more than the type can hold.
        QTest::newRow("back by the most there is: the start")
            << playing << "Seek" << std::numeric_limits<qlonglong>::min() << true << 0.0;
        QTest::newRow("when paused") << int(MediaEngine::Paused) << "Seek" << 1'000'000LL << true << 11.0;
        QTest::newRow("when stopped: nothing") << int(MediaEngine::Stopped) << "Seek" << 1'000'000LL << true << -1.0;
        QTest::newRow("SetPosition") << playing << "SetPosition" << 3'250'000LL << true << 3.25;
        // SetPosition names the track it is meant for, so a call that arrives after the track has
        // changed does not move the new one.
        QTest::newRow("SetPosition of another track") << playing << "SetPosition" << 3'000'000LL << false << -1.0;
        // The track lasts 30 seconds. SetPosition ignores a target outside it, while Seek holds
        // one before the start to 0.
        QTest::newRow("SetPosition past the end") << playing << "SetPosition" << 31'000'000LL << true << -1.0;
        QTest::newRow("SetPosition before the start") << playing << "SetPosition" << -1LL << true << -1.0;
        QTest::newRow("SetPosition at the least there is")
            << playing << "SetPosition" << std::numeric_limits<qlonglong>::min() << true << -1.0;
        QTest::newRow("SetPosition at the most there is")
            << playing << "SetPosition" << std::numeric_limits<qlonglong>::max() << true << -1.0;
    }
    void seeking()
    {
        QFETCH(int, state);
        QFETCH(QString, method);
        QFETCH(qlonglong, argument);
        QFETCH(bool, currentTrack);
        QFETCH(double, target);
        BusFixture f;
        QVERIFY(f.onBus());
        f.engine.duration = 30;
        f.open(QStringLiteral("/music/song.mp3"));
        f.engine.changeState(state);
        f.engine.position = 10;
        // The engine counts in seconds and the bus in microseconds, so 10 becomes 10'000'000.
        QCOMPARE(f.desktop.get(QStringLiteral("Position")), QVariant(qlonglong(10'000'000)));
        const QVariantMap metadata = f.desktop.get(QStringLiteral("Metadata")).toMap();
        // The id is made by the component and has to be read back before it can be sent. The one
        // ending in 999 is well formed but is not the id of the playing track.
        const QDBusObjectPath track = currentTrack ? metadata.value("mpris:trackid").value<QDBusObjectPath>()
                                                   : QDBusObjectPath(QStringLiteral("/io/github/varnola/Varnola/track/999"));
        QVERIFY(!track.path().isEmpty());
        // The id has to travel as an object path. Sent as a plain string, the arguments would have
        // the signature "sx" instead of "ox" and the method would not be found.
        const QVariantList args = method == QLatin1String("Seek")
                                      ? QVariantList{argument}
                                      : QVariantList{QVariant::fromValue(track), argument};
        // Targets that are ignored get a normal reply too, so the reply does not tell the client
        // whether the position moved.
        QCOMPARE(f.desktop.call(kPlayer, method, args).type(), QDBusMessage::ReplyMessage);
        f.desktop.settle();
        if (target < 0) {
            QVERIFY(f.engine.seeks.isEmpty());
            // Nothing is expected, so there is nothing to wait for; the fixed pause gives a wrong
            // signal the time to arrive.
            QTest::qWait(50);
            QVERIFY(f.desktop.seeked.isEmpty());
            return;
        }
        QCOMPARE(f.engine.seeks, QList<double>{target});
        // Rounding keeps a small floating-point error from cutting off a microsecond: 5.5 has to
        // give exactly 5'500'000.
        QTRY_COMPARE(f.desktop.seeked, QList<qlonglong>{qlonglong(std::llround(target * 1e6))});
        // The seek bar counts in milliseconds, so 3.25 seconds is 3250.
        QCOMPARE(f.ui->MPlayer->seekBar()->value(), int(std::lround(target * 1000)));
        QCOMPARE(f.engine.opened, QStringList{"/music/song.mp3"});
    }

    // Past the end is the next track (on a list of two), before the start is the start; the sums
    // never overflow.
    void seekToTheEnds_data()
    {
        QTest::addColumn<qlonglong>("offset");
        QTest::addColumn<double>("length");   // seconds; 0 unknown
        QTest::addColumn<QString>("opened");  // the track opened after the seek, empty for none
        QTest::addColumn<double>("target");   // seconds; -1: no seek

        const qlonglong most = std::numeric_limits<qlonglong>::max();
        const qlonglong least = std::numeric_limits<qlonglong>::min();
        // The test starts at 25 seconds of 30, so 10 more is 35, past the end, and the second
        // track is opened without a seek.
        QTest::newRow("just past the end") << 10'000'000LL << 30.0 << "/music/b.mp3" << -1.0;
        // Adding 25 seconds to this offset would overflow, so the end has to be found without
        // forming the plain sum.
        QTest::newRow("the most there is") << most << 30.0 << "/music/b.mp3" << -1.0;
        QTest::newRow("the least there is") << least << 30.0 << "" << 0.0;
        // 25 + 5 is 30, the end itself. That does not count as past it, so this is a seek and not
        // a move to the next track.
        QTest::newRow("to the end exactly") << 5'000'000LL << 30.0 << "" << 30.0;
        // Without a known length there is no end to pass, so the target is held to kFurthestSeek,
        // which is in microseconds, and no track change follows.
        QTest::newRow("the most, length unknown: as far as the bar goes")
            << most << 0.0 << "" << double(kFurthestSeek) / 1e6;
        QTest::newRow("the least, length unknown") << least << 0.0 << "" << 0.0;
    }
    void seekToTheEnds()
    {
        QFETCH(qlonglong, offset);
        QFETCH(double, length);
        QFETCH(QString, opened);
        QFETCH(double, target);
        BusFixture f;
        f.ui->playlist->append(QStringList{"/music/a.mp3", "/music/b.mp3"});
        f.ui->playlist->setCurrentIndex(0);
        QVERIFY(f.onBus());
        f.engine.duration = length;
        f.open(QStringLiteral("/music/a.mp3"));
        f.engine.position = 25;
        QCOMPARE(f.desktop.call(kPlayer, QStringLiteral("Seek"), {offset}).type(), QDBusMessage::ReplyMessage);
        f.desktop.settle();
        // The first entry is the test's own open; a second one appears when the seek ran past the
        // end.
        QStringList expected{"/music/a.mp3"};
        if (!opened.isEmpty())
            expected << opened;
        QCOMPARE(f.engine.opened, expected);
        // Each row expects either a second open or one seek, not both.
        QCOMPARE(f.engine.seeks, target < 0 ? QList<double>() : QList<double>{target});
    }

    void seekBarMovesAreAnnounced()
    {
        BusFixture f;
        QVERIFY(f.onBus());
        f.open(QStringLiteral("/music/song.mp3"));
        // This move comes from the player's own side and in seconds, not from a bus call, and the
        // client must hear of it all the same.
        f.ui->MPlayer->seekTo(42.5);
        QTRY_COMPARE(f.desktop.seeked, QList<qlonglong>{42'500'000});
    }

    // The title is the tag's when there is one, else the strip's; artist and album are the tags'.
    void metadata_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        // An invalid QVariant stands for a key that has to be absent, since looking up a missing
        // key in the map gives the same.
        QTest::addColumn<QVariant>("artists");
        QTest::addColumn<QVariant>("album");
        QTest::addColumn<qlonglong>("length");

        QTest::newRow("ID3v2 and ID3v1") << "tagged_id3v2_id3v1.mp3" << "Tagged tone"
                                         << QVariant(QStringList{"Varnola tests"}) << QVariant("Fixtures")
                                         << 1'000'000LL;
        QTest::newRow("no tag: the strip's title") << "stereo_44k_cbr.mp3" << "Stereo_44k_cbr" << QVariant()
                                                   << QVariant() << 2'000'000LL;
    }
    void metadata()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QVariant, artists);
        QFETCH(QVariant, album);
        QFETCH(qlonglong, length);
        BusFixture f;
        QVERIFY(f.onBus());
        const QString path = fixture(file);
        f.open(path);
        // The title may change after the open, once the tags have been read, so the wait is for
        // the final one and not for the first answer.
        QTRY_COMPARE(f.desktop.get(QStringLiteral("Metadata")).toMap().value("xesam:title").toString(), title);
        QTRY_VERIFY(f.desktop.get(QStringLiteral("Metadata")).toMap().contains("mpris:length"));
        const QVariantMap m = f.desktop.get(QStringLiteral("Metadata")).toMap();
        QCOMPARE(m.value("xesam:artist"), artists);
        QCOMPARE(m.value("xesam:album"), album);
        // MP3 sound comes in whole frames, about 26 ms each at 44.1 kHz, so the length need not be
        // a round number. The margin is 30 ms.
        QVERIFY(std::abs(m.value("mpris:length").toLongLong() - length) < 30'000);
        // Turning the URL back into a path checks that a client can find the file from it,
        // whatever characters were escaped.
        QCOMPARE(paths::pathFromFileUrl(m.value("xesam:url").toString().toLatin1()), std::optional<QString>(path));
        const QString trackId = m.value("mpris:trackid").value<QDBusObjectPath>().path();
        QVERIFY2(trackId.startsWith("/io/github/varnola/Varnola/track/"), qPrintable(trackId));
        if (title == QStringLiteral("Stereo_44k_cbr"))
            QCOMPARE(f.ui->lblMP3display->text(), title); // what the strip shows, and it kept it
        // The last announcement carries what a read gives.
        QTRY_VERIFY(!f.desktop.announced(QStringLiteral("Metadata")).isEmpty());
        // The whole map is compared, so a client that listens and does not read ends up with the
        // same tags, length and track id.
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("Metadata")).last().toMap(), m);

        // The next track is a new one for the desktop, with nothing left of the last one's tags.
        f.open(fixture(QStringLiteral("stereo_48k_notag.mp3")));
        // This file has no tags, so a title or artist kept from the track before would show here.
        QTRY_COMPARE(f.desktop.get(QStringLiteral("Metadata")).toMap().value("xesam:title").toString(),
                     QStringLiteral("Stereo_48k_notag"));
        const QVariantMap next = f.desktop.get(QStringLiteral("Metadata")).toMap();
        QVERIFY(!next.contains("xesam:artist"));
        QVERIFY(!next.contains("xesam:album"));
        // Clients tell tracks apart by this id, and SetPosition depends on it, so it must change
        // with each of these opens.
        QVERIFY(next.value("mpris:trackid").value<QDBusObjectPath>().path() != trackId);
    }

    void raiseAndQuit()
    {
        BusFixture f;
        QVERIFY(f.onBus());
        // Makes sure that the window was hidden before, so that its showing can only be the work
        // of Raise.
        QVERIFY(!f.window.isVisible());
        f.desktop.call(kRoot, QStringLiteral("Raise"));
        QTRY_VERIFY(f.window.isVisible());
        f.desktop.call(kRoot, QStringLiteral("Quit"));
        QTRY_VERIFY(!f.window.isVisible()); // closed, as the window's close box does it
    }

    // A track goes to AddToPlaylist, a playlist that can be read to LoadPlaylistFromPath; a playlist
    // that cannot be read is answered with an error and leaves everything as it was, with no box.
    void openUri_data()
    {
        QTest::addColumn<QString>("uri");    // @DIR@: a folder holding party.m3u and party.m3u8
        // The name the context notes when the routine is asked for; empty means that none may be
        // called.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("pending"); // @DIR@ as above
        QTest::addColumn<bool>("refused");

        // The escapes have to be undone before the path is handed on: %20 is a space and %26 an
        // ampersand.
        QTest::newRow("a track") << "file:///music/Rock%20%26%20Roll.mp3" << "AddToPlaylist"
                                 << "/music/Rock & Roll.mp3" << false;
        QTest::newRow("a playlist") << "file://@DIR@/party.m3u" << "LoadPlaylistFromPath" << "@DIR@/party.m3u" << false;
        QTest::newRow("a UTF-8 playlist") << "file://@DIR@/party.m3u8" << "LoadPlaylistFromPath" << "@DIR@/party.m3u8"
                                          << false;
        QTest::newRow("a playlist in capitals") << "file://@DIR@/PARTY.M3U8" << "LoadPlaylistFromPath"
                                                << "@DIR@/PARTY.M3U8" << false;
        QTest::newRow("a missing playlist") << "file://@DIR@/gone.m3u" << "" << "" << true;
        // It exists under a playlist's name but cannot be read as a file, so testing for existence
        // would not be enough.
        QTest::newRow("a folder named as a playlist") << "file://@DIR@/folder.m3u" << "" << "" << true;
        // These last three are ignored with a normal reply; the error is kept for a playlist that
        // cannot be read.
        QTest::newRow("another kind of file") << "file:///music/a.wav" << "" << "" << false;
        QTest::newRow("not a local file") << "https://example.com/a.mp3" << "" << "" << false;
        QTest::newRow("not a URL") << "::not a URL::" << "" << "" << false;
    }
    void openUri()
    {
        QFETCH(QString, uri);
        QFETCH(QString, routine);
        QFETCH(QString, pending);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        // The two names that differ in case are separate files on a case-sensitive file system, so
        // both are written.
        for (const char *name : {"party.m3u", "party.m3u8", "PARTY.M3U8"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("/music/x.mp3\r\n");
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.m3u")));
        BusFixture f;
        const QStringList before{"/music/mine.mp3", "/music/unsaved.mp3"};
        f.ui->playlist->append(before);
        QVERIFY(f.onBus());
        const QDBusMessage reply = f.desktop.call(kPlayer, QStringLiteral("OpenUri"), {QString(uri).replace("@DIR@", dir.path())});
        f.desktop.settle();
        // Comparing the whole list also shows that the routine was asked for once and no other
        // with it.
        QCOMPARE(f.ctx.calls, routine.isEmpty() ? QStringList() : QStringList{routine});
        QCOMPARE(f.ctx.pendingPath(), QString(pending).replace("@DIR@", dir.path()));
        QCOMPARE(reply.type(), refused ? QDBusMessage::ErrorMessage : QDBusMessage::ReplyMessage);
        if (refused) {
            QCOMPARE(reply.errorName(), QString::fromLatin1(Mpris::kCannotOpenError));
            QVERIFY2(reply.errorMessage().contains(QStringLiteral("Cannot read the playlist ")),
                     qPrintable(reply.errorMessage()));
        }
        // The list stays the same even for an accepted track, because the context here just notes
        // the routine instead of running it.
        QCOMPARE(f.ui->playlist->items(), before);
        // The failure is told to the caller alone; a box would hold up the player for someone who
        // is not at its window.
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    // While a box of the player is open, a remote call is answered at once that the player is
    // busy; none of them runs inside the box's event loop, so none opens another box. Afterwards
    // calls run again.
    void callsWhileABoxIsOpenAreRefused()
    {
        BusFixture f;
        f.ui->playlist->append(QStringList{"/music/a.mp3", "/music/b.mp3"});
        f.ui->playlist->setCurrentIndex(0);
        QVERIFY(f.onBus());
        QList<QDBusMessage> replies;
        // Runs when the player shows a message. It holds a modal dialog open and turns the event
        // loop under it, which is where the calls arrive.
        f.fake.messages.onShow = [&](const ShownMessage &) {
            QDialog box(&f.window);
            box.setModal(true);
            box.show();
            QList<QDBusPendingCall> calls;
            // 300 calls to Next, 1000 to OpenUri and one Seek make the 1301 replies counted below.
            for (int i = 0; i < 300; ++i)
                calls << f.desktop.callLater(kPlayer, QStringLiteral("Next"));
            // This playlist does not exist. If the call were carried out it would give the
            // cannot-open error, so the busy error shows that it was refused before that.
            for (int i = 0; i < 1000; ++i)
                calls << f.desktop.callLater(kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("file:///gone/list.m3u")});
            calls << f.desktop.callLater(kPlayer, QStringLiteral("Seek"), {qlonglong(1)});
            (void)QTest::qWaitFor([&] {
                // The loop keeps turning until the last call is answered. The replies are gathered
                // while the dialog still exists, so none of them can have waited for it to close.
                return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall &c) { return c.isFinished(); });
            }, 60000);
            for (const QDBusPendingCall &c : calls)
                replies << c.reply();
        };
        // The message is shown from inside this call, so everything in the handler above has
        // happened by the time it returns.
        f.engine.fail(QStringLiteral("Cannot play /music/a.mp3: the file does not exist."));
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(replies.size(), 1301);
        for (const QDBusMessage &reply : std::as_const(replies)) {
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), QString::fromLatin1(Mpris::kBusyError));
        }
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.ctx.calls.isEmpty());

        // Without this, another message would open a dialog again and send the whole batch once
        // more.
        f.fake.messages.onShow = nullptr;
        QCOMPARE(f.desktop.call(kPlayer, QStringLiteral("Next")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(f.engine.opened, QStringList{"/music/b.mp3"});
    }

    // Next as the real engine reports it: a stop and an open in the call's turn, the new stream
    // and the playing state later, the tags last. The desktop sees one change: the new track with
    // its tags, still playing.
    void trackChangeIsOneAnnouncement()
    {
        BusFixture f;
        const QString first = fixture(QStringLiteral("stereo_44k_cbr.mp3"));
        const QString second = fixture(QStringLiteral("tagged_id3v2_id3v1.mp3"));
        f.ui->playlist->append(QStringList{first, second});
        f.ui->playlist->setCurrentIndex(0);
        QVERIFY(f.onBus());
        f.open(first);
        QTRY_COMPARE(f.desktop.get(QStringLiteral("Metadata")).toMap().value("xesam:title").toString(),
                     QStringLiteral("Stereo_44k_cbr"));
        QTRY_VERIFY(!f.desktop.signals_.isEmpty());
        // Lets late announcements about the first track arrive before the records are emptied, so
        // that they are not counted with the change of track.
        QTest::qWait(50);
        f.desktop.signals_.clear();
        // Both records are emptied, since the count of signals uses one and announced() the other.
        f.desktop.changes.clear();
        // Makes the fake report, right after a stop, that it is opening a file, which is the order
        // the component has to recognise as a change of track. The connection ends with the
        // engine.
        QObject::connect(&f.engine, &FakeEngine::PlayStateChange, &f.engine, [&f](int, int state) {
            if (state == MediaEngine::Stopped)
                emit f.engine.OpenStateChange(MediaEngine::Open, MediaEngine::Opening);
        });
        // Does not wait for the reply, so the test can go on to play the engine's part step by
        // step.
        f.desktop.callLater(kPlayer, QStringLiteral("Next"));
        QTRY_COMPARE(f.engine.opened.size(), 2);
        f.engine.changeState(MediaEngine::Stopped);
        // Turns the event loop while the change is half done. A component that announced each step
        // at once would send a Stopped or an untagged track here.
        QTest::qWait(20);
        emit f.engine.OpenStateChange(MediaEngine::Opening, MediaEngine::Open);
        emit f.engine.NewStream();
        QTest::qWait(20);
        f.engine.changeState(MediaEngine::Playing);
        QTRY_VERIFY(!f.desktop.signals_.isEmpty());
        // One signal has arrived; this leaves time for a second, which the count below would
        // reveal.
        QTest::qWait(100);
        QCOMPARE(f.desktop.signals_.size(), 1);
        const QVariantMap change = f.desktop.signals_.first();
        QCOMPARE(change.value(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
        QCOMPARE(change.value(QStringLiteral("Metadata")).toMap().value("xesam:title").toString(),
                 QStringLiteral("Tagged tone"));
        // One entry, and it is Playing, so the short stop in between was not announced.
        QVERIFY(f.desktop.announced(QStringLiteral("PlaybackStatus")).size() == 1);
    }

    // Next onto a file that cannot be played: the metadata is that entry's, with nothing of the
    // track before it.
    void metadataAfterAFailedOpen()
    {
        BusFixture f;
        f.ui->playlist->append(QStringList{fixture(QStringLiteral("tagged_id3v2_id3v1.mp3")), "/gone/missing one.mp3"});
        f.ui->playlist->setCurrentIndex(0);
        QVERIFY(f.onBus());
        f.engine.duration = 1;
        // The first file can be read and has tags, so there is something to be left over when the
        // next one fails.
        f.open(f.ui->playlist->item(0));
        QTRY_COMPARE(f.desktop.get(QStringLiteral("Metadata")).toMap().value("xesam:title").toString(),
                     QStringLiteral("Tagged tone"));
        // Kept for the check that the failed entry counts as a track of its own.
        const QString before = f.desktop.get(QStringLiteral("Metadata")).toMap().value("mpris:trackid").value<QDBusObjectPath>().path();
        f.desktop.call(kPlayer, QStringLiteral("Next"));
        QCOMPARE(f.engine.opened.last(), QStringLiteral("/gone/missing one.mp3"));
        // The engine stops before it reports the failure, so the component hears of both in this
        // order.
        f.engine.changeState(MediaEngine::Stopped);
        f.engine.fail(QStringLiteral("Cannot play /gone/missing one.mp3: the file does not exist."));
        QTRY_COMPARE(f.desktop.get(QStringLiteral("Metadata")).toMap().value("xesam:title").toString(),
                     QStringLiteral("Missing one"));
        const QVariantMap m = f.desktop.get(QStringLiteral("Metadata")).toMap();
        // The entry is named by its URL although the file does not exist, so the URL must come
        // from the path alone.
        QCOMPARE(m.value("xesam:url").toString(), QStringLiteral("file:///gone/missing%20one.mp3"));
        QVERIFY(!m.contains("xesam:artist"));
        QVERIFY(!m.contains("mpris:length"));
        QVERIFY(m.value("mpris:trackid").value<QDBusObjectPath>().path() != before);
        QTRY_COMPARE(f.desktop.announced(QStringLiteral("Metadata")).last().toMap(), m);
        // The failed open must not leave the Playing of the first track behind.
        QCOMPARE(f.desktop.get(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Stopped")));
    }

    // Another client holds the name: the player waits in the queue and takes it when it is freed.
    void nameTakenWhenFreed()
    {
        // Has to be created before the fixture so that it gets the name first. Its own connection
        // name keeps it apart from the fixture's client.
        Desktop other(QStringLiteral("another player"));
        QCOMPARE(other.bus.interface()->registerService(kService).value(), QDBusConnectionInterface::ServiceRegistered);
        BusFixture f;
        // onBus would be false here, because a component waiting in the queue is settled but not
        // registered.
        QVERIFY(f.settled());
        QTRY_COMPARE(f.mpris.busState(), Mpris::BusState::Queued);
        // The owner is still the other client, identified by its unique bus name, so waiting did
        // not take the name away from it.
        QCOMPARE(other.bus.interface()->serviceOwner(kService).value(), other.bus.baseService());
        // Once it is released the daemon passes the name to the next in the queue, so the
        // component need not ask again.
        QVERIFY(other.bus.interface()->unregisterService(kService).value());
        QTRY_COMPARE(f.mpris.busState(), Mpris::BusState::Registered);
        QCOMPARE(f.desktop.get(QStringLiteral("Identity"), kRoot), QVariant(QStringLiteral("Varnola")));
    }

    // The values worked out without the bus.
    void trackUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "/music/song.mp3" << "file:///music/song.mp3";
        // Left as it is, # would begin the fragment and cut the path short. The ? in the next row
        // would begin a query in the same way, and % has to become %25 so that it is not taken for
        // an escape.
        QTest::newRow("space, ampersand, hash") << "/music/Rock & Roll #1.mp3" << "file:///music/Rock%20%26%20Roll%20%231.mp3";
        QTest::newRow("percent and question mark") << "/m/100% sure?.mp3" << "file:///m/100%25%20sure%3F.mp3";
        // Characters outside ASCII are escaped byte by byte in UTF-8, so the one letter becomes
        // %C3%A9.
        QTest::newRow("not ASCII") << "/m/café.mp3" << "file:///m/caf%C3%A9.mp3";
        // File names are bytes and need not be valid UTF-8. The single byte E9 has to survive
        // decoding and come out as %E9, or the URL would name a file that does not exist.
        QTest::newRow("a byte that is no UTF-8") << paths::decode("/m/caf\xe9.mp3") << "file:///m/caf%E9.mp3";
    }
    void trackUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, url);
        // The leading colons pick the free function; without them the name would mean this test
        // method.
        QCOMPARE(::trackUrl(path), url);
        // Going back must give the same path, so the two conversions have to be changed together.
        QCOMPARE(paths::pathFromFileUrl(url.toLatin1()), std::optional<QString>(path));
    }
};

// A private session bus for this run: nothing of the desktop's bus is touched. It ends with the
// test, however the test ends. Started with fork and exec, not QProcess: QProcess starts its child
// by a raw clone that the thread sanitizer does not follow, and the main thread's locks went unseen
// after it.
int main(int argc, char *argv[])
{
    // The daemon writes its address into this pipe, and the parent reads it from the other end.
    int out[2];
    if (::pipe(out) != 0) {
        perror("pipe");
        return 1;
    }
    // Forked before the application object exists, so Qt has started no threads that the child
    // would lack.
    const pid_t daemon = ::fork();
    if (daemon < 0) {
        perror("fork");
        return 1;
    }
    if (daemon == 0) {
        // The kernel ends the daemon if the parent dies without running its cleanup, for example
        // in a crash. The setting outlives the exec below.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--print-address", "--nofork", nullptr);
        // Reached when the exec failed. _exit leaves without running the parent's exit handlers in
        // the child, and closing the pipe lets the parent stop waiting.
        perror("dbus-daemon");
        ::_exit(127);
    }
    ::close(out[1]);
    // Runs on each return below, the failed start included. Waiting for the child after the signal
    // keeps it from staying behind as a zombie.
    auto endDaemon = qScopeGuard([daemon] {
        ::kill(daemon, SIGTERM);
        ::waitpid(daemon, nullptr, 0);
    });
    QByteArray address;
    char c = 0;
    pollfd readable{out[0], POLLIN, 0};
    // Reads byte by byte so as to stop right after the first line. A wait of 20 seconds without a
    // byte, an error or the end of the pipe ends the loop as well; that end is seen because the
    // parent closed its own writing side.
    while (::poll(&readable, 1, 20000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n')
        address.append(c);
    // The last byte read tells a finished line from one cut off by a timeout or by the daemon's
    // end.
    if (c != '\n' || address.isEmpty()) {
        fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    // Has to be set before the first session bus connection is made, since the address is looked
    // up then.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    int status = 0;
    {
        // The block destroys the test and the application before the guard ends the daemon, so the
        // bus outlives its users.
        QApplication app(argc, argv);
        TestMpris test;
        status = QTest::qExec(&test, argc, argv);
    }
    ::close(out[0]);
    return status;
}

#include "tst_mpris.moc"
