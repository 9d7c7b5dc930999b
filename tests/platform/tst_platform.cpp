#include "platform/command_line.h"
#include "platform/instance_lock.h"
#include "platform/qt_platform.h"
#include "platform/settings_store.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class TestPlatform : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // The lock file lives in the runtime folder and settings in the config folder: keep both private.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", (m_runtime.path() + QStringLiteral("/config")).toLocal8Bit());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("absolute") << QStringList{"/music/a b.mp3"} << "/music/a b.mp3";
        QTest::newRow("relative") << QStringList{"songs/a.mp3"} << "/home/ann/songs/a.mp3";
        QTest::newRow("dot dot") << QStringList{"../b.m3u"} << "/home/b.m3u";
        QTest::newRow("two joined by one space") << QStringList{"/a.mp3", "b.mp3"} << "/a.mp3 /home/ann/b.mp3";
        QTest::newRow("empty argument kept") << QStringList{""} << "";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QCOMPARE(commandLineFromArguments(arguments, QStringLiteral("/home/ann")), text);
    }

    void infoRequest_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("request");
        const int none = int(InfoRequest::None);
        const int help = int(InfoRequest::Help);
        const int version = int(InfoRequest::Version);
        QTest::newRow("no arguments") << QStringList{} << none;
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("-h") << QStringList{"-h"} << help;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-V") << QStringList{"-V"} << version;
        // Anything else stays the command line the player takes as one name.
        QTest::newRow("a track") << QStringList{"/music/a.mp3"} << none;
        QTest::newRow("track named like an option") << QStringList{"--help.mp3"} << none;
        QTest::newRow("option before a track") << QStringList{"--help", "song.mp3"} << none;
        QTest::newRow("option after a track") << QStringList{"/music/My", "--version"} << none;
        QTest::newRow("two options") << QStringList{"--help", "--version"} << none;
        QTest::newRow("letter case") << QStringList{"--HELP"} << none;
        QTest::newRow("-v is not -V") << QStringList{"-v"} << none;
        QTest::newRow("abbreviation") << QStringList{"--vers"} << none;
        QTest::newRow("with a value") << QStringList{"--help=all"} << none;
        QTest::newRow("surrounding space") << QStringList{" --help"} << none;
        QTest::newRow("empty argument") << QStringList{""} << none;
    }
    void infoRequest()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, request);
        std::vector<QByteArray> bytes{QByteArrayLiteral("varnola")};
        for (const QString &a : arguments)
            bytes.push_back(a.toUtf8());
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        argv.push_back(nullptr);
        QCOMPARE(int(infoRequestFromArguments(int(argv.size()) - 1, argv.data())), request);
    }

    void oneInstanceAtATime()
    {
        QtPlatform first;
        QVERIFY(first.platform().instance->acquire());
        QtPlatform second;
        QVERIFY(!second.platform().instance->acquire());
    }

    void staleLockOfAKilledRunIsTakenOver()
    {
        // A lock file naming a process that no longer exists, as a killed run leaves it.
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        gone.kill();
        QVERIFY(gone.waitForFinished());
        const QString lockPath = m_runtime.path() + QStringLiteral("/varnola.lock");
        QFile::remove(lockPath);
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\nvarnola\n"
                   + QSysInfo::machineHostName().toLocal8Bit() + "\n");
        lock.close();
        QtPlatform platform;
        QVERIFY(platform.platform().instance->acquire());
    }

    void settingsRoundTrip()
    {
        QtPlatform platform;
        SettingsStore *s = platform.platform().settings;
        QCOMPARE(s->GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value")), QString());
        QVERIFY(s->SaveSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value"),
                               QStringLiteral("1")));
        QtPlatform later;
        QCOMPARE(later.platform().settings->GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"),
                                                       QStringLiteral("Value")),
                 QStringLiteral("1"));
        QVERIFY(QFile::exists(m_runtime.path() + QStringLiteral("/config/Varnola/Varnola.conf")));
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
