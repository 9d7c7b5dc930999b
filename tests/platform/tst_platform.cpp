#include "core/paths.h"
#include "platform/command_line.h"
#include "platform/instance_lock.h"
#include "platform/qt_platform.h"
#include "platform/settings_store.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

    // A name that is no UTF-8, in the arguments or in the working folder, keeps its bytes.
    void argumentsKeepTheirBytes()
    {
        const char *argv[] = {"varnola", "/m/song\xFF\xFE.mp3", "Caf\xE9.mp3"};
        const QStringList args = argumentsOf(3, argv);
        QCOMPARE(args.size(), 2);
        QCOMPARE(paths::encode(commandLineFromArguments(args, paths::decode("/home/B\xE9"))),
                 QByteArray("/m/song\xFF\xFE.mp3 /home/B\xE9/Caf\xE9.mp3"));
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
