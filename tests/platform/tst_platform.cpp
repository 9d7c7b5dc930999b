/*
 * Runs the platform layer and a few core text helpers against real files, folders, environment
 * variables, processes and threads. The table-driven cases come in pairs: a routine ending in
 * _data fills the rows, and the routine of the same name fetches one row per run. Before any of
 * them, initTestCase points the runtime and config folders into m_runtime. Several lock tests
 * share the lock file there, so those that plant one clear the old one first; the settings tests
 * that damage or replace files work in temporary folders of their own.
 */
#include "core/paths/paths.h"
#include "core/command_line/command_line.h"
#include "platform/ini_settings_store.h"
#include "platform/instance_lock.h"
#include "platform/instance_lock_file.h"
#include "platform/qt_platform.h"
#include "platform/settings_store.h"
#include "core/paths/text_bounds.h"
#include "platform/thread_folder_worker.h"
#include "platform/user_dirs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <future>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Owner for files that must count as somebody else's. Only root may give files away, so the rows
// that use it are skipped for other users; root itself is 0, so the two differ.
constexpr uid_t kOtherUser = 65534;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening truncates an existing file. The file is closed when f goes out of scope, so a caller
    // can have the bytes read back as soon as this returns.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A folder or file of the given kind at path: "private" (0700), "open" (0755), "link" (to
// another folder), "file", "foreign" (another user's; needs root), or "none".
bool make(const QString &path, const QString &kind)
{
    // The system calls below take bytes, so the name is encoded just as QFile would encode it.
    const QByteArray name = QFile::encodeName(path);
    // Creating nothing counts as success, so a row can ask for a missing folder.
    if (kind == QLatin1String("none"))
        return true;
    if (kind == QLatin1String("file"))
        return writeFile(path, "x");
    // The target is a real, usable folder: code that follows the link would find nothing wrong,
    // and only a check of the link itself tells the two apart.
    if (kind == QLatin1String("link")) {
        const QString target = path + QStringLiteral(".target");
        return QDir().mkpath(target) && QFile::link(target, path);
    }
    // Missing parents are made as well. The mode of a new folder depends on the umask, hence the
    // explicit chmod in each case below.
    if (!QDir().mkpath(path))
        return false;
    if (kind == QLatin1String("open"))
        return ::chmod(name.constData(), 0755) == 0;
    // The mode stays 0700, so the owner is the only thing wrong with this folder.
    if (kind == QLatin1String("foreign"))
        return ::chmod(name.constData(), 0700) == 0 && ::chown(name.constData(), kOtherUser, kOtherUser) == 0;
    return ::chmod(name.constData(), 0700) == 0;
}

// The settings store's file at path is a FIFO: reading it must not wait for a writer. Should it
// wait after all, a writer is opened so that the test ends instead of hanging.
template<typename F>
bool returnsWithoutWaiting(const QString &fifo, F &&call)
{
    // The launch policy is explicit: a deferred call would not start until wait(), and wait_for
    // would never report it ready.
    auto result = std::async(std::launch::async, std::forward<F>(call));
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    // With a reader stuck in open, this succeeds and frees it, and the close then gives it end of
    // file. O_NONBLOCK makes the open fail at once, rather than hang too, when no reader is there.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    // The call writes to the caller's locals by reference, so it has to be over before this
    // returns, even when the answer is already false.
    result.wait();
    return false;
}
} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT
private:
    // One test object serves the whole run, so this folder outlasts every test; the lock file, the
    // config folder and the cache folder used below lie in it.
    QTemporaryDir m_runtime;

private slots:
    // A call held by a folder that does not answer holds up no later call; answers come on the
    // window's thread, and none comes to a receiver that has gone or after the worker has gone.
    void folderWorkerNeverWaitsForAHeldCall()
    {
        // The held call copies the shared future, so what it waits on stays valid even when it
        // runs on after the worker and this block are gone.
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        const auto window = QThread::currentThread();
        QList<int> answers;
        {
            ThreadFolderWorker worker;
            QObject receiver;
            // Blocks its thread until release is set. A 1 in answers would mean that its answer
            // was delivered after all.
            worker.run([released] { released.wait(); }, &receiver, [&] { answers.append(1); });
            QThread *ranOn = nullptr;
            // A failed thread check inside the answer returns before the append, so the wait below
            // would then fail as well.
            worker.run([&ranOn] { ranOn = QThread::currentThread(); }, &receiver, [&] {
                QCOMPARE(QThread::currentThread(), window);
                answers.append(2);
            });
            // Spins the event loop while waiting, which the answers need in order to reach this
            // thread. The first call is still held here, so a 2 proves that it blocks nobody.
            QTRY_COMPARE(answers, QList<int>{2});
            QVERIFY(ranOn && ranOn != window);

            {
                QObject gone;
                // The empty call ends well within the sleep, and the sleep runs no events, so gone
                // is destroyed with the answer still pending.
                worker.run([] {}, &gone, [&] { answers.append(3); });
                // Answered, but not yet delivered, when the object goes.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            // An answer still queued for the destroyed receiver would be delivered here and add a
            // 3.
            QCoreApplication::processEvents();
            QCOMPARE(answers, QList<int>{2});
        } // the held call is still out: the worker goes without waiting for it
        // Only now can the first call finish, with both its worker and its receiver gone; the wait
        // that follows runs events so that a late answer would show.
        release->set_value();
        QTest::qWait(50);
        QCOMPARE(answers, QList<int>{2});
    }

    // Qt Test calls this slot before all others, wherever it is declared, so the environment is
    // set before any platform object reads it.
    void initTestCase()
    {
        // The lock file lives in the runtime folder and settings in the config folder: keep both private.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        // Mode 0700, the same that lockFolderIsPrivate demands of a folder that takes the lock.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder is only named here, not created; the save in settingsRoundTrip has to make
        // it.
        qputenv("XDG_CONFIG_HOME", (m_runtime.path() + QStringLiteral("/config")).toLocal8Bit());
    }

    void commandLine_data()
    {
        // Arguments are joined with single spaces first and resolved against /home/ann second. So
        // "../b.m3u" climbs one level to /home/b.m3u, and in "My", "Music/song", "one.mp3" the
        // folder is put in front once, not before each word.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("absolute") << QStringList{"/music/a b.mp3"} << "/music/a b.mp3";
        QTest::newRow("relative") << QStringList{"songs/a.mp3"} << "/home/ann/songs/a.mp3";
        QTest::newRow("dot dot") << QStringList{"../b.m3u"} << "/home/b.m3u";
        QTest::newRow("absolute, then more words of its name")
            << QStringList{"/a.mp3", "b.mp3"} << "/a.mp3 b.mp3";
        // A name with spaces typed without quotes: joined, then made absolute as one name.
        QTest::newRow("relative, spaces unquoted")
            << QStringList{"My", "Music/song", "one.mp3"} << "/home/ann/My Music/song one.mp3";
        QTest::newRow("absolute, spaces unquoted")
            << QStringList{"/m/My", "Music/song", "one.mp3"} << "/m/My Music/song one.mp3";
        // An empty argument must not be resolved, as that would turn it into the working folder.
        QTest::newRow("empty argument kept") << QStringList{""} << "";
        QTest::newRow("longer than any path: names no file")
            << QStringList{QStringLiteral("/m/") + QString(5000, u'a') + QStringLiteral(".mp3")} << "";
        // Each argument is short; only the joined text is too long: 2000 names of 8 characters and
        // 1999 spaces make 17,999. The bound therefore has to be applied after joining.
        QTest::newRow("many arguments together longer than any path")
            << QStringList(2000, QStringLiteral("/m/a.mp3")) << "";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        // The working folder is passed in, so the result does not depend on where the test is
        // started.
        QCOMPARE(commandLineFromArguments(arguments, QStringLiteral("/home/ann")), text);
    }

    // A name that is no UTF-8, in the arguments or in the working folder, keeps its bytes.
    void argumentsKeepTheirBytes()
    {
        // None of these bytes forms valid UTF-8 here: FF and FE never occur in it, and E9 would
        // need continuation bytes after it. A plain UTF-8 conversion would replace them and the
        // file could no longer be found.
        const char *argv[] = {"varnola", "song\xFF\xFE", "Caf\xE9.mp3"};
        const QStringList args = argumentsOf(3, argv);
        // The program's own name, first of the three, is dropped.
        QCOMPARE(args.size(), 2);
        // Compared as bytes, since those are what the file system gets. The folder and both words
        // each carry a byte that must survive the joining.
        QCOMPARE(paths::encode(commandLineFromArguments(args, paths::decode("/home/B\xE9"))),
                 QByteArray("/home/B\xE9/song\xFF\xFE Caf\xE9.mp3"));
    }

    // Where the dialogs start when the program's folder takes no file: as xdg-user-dir MUSIC says.
    void musicFolder_data()
    {
        QTest::addColumn<QByteArray>("userDirs"); // user-dirs.dirs; empty: no such file
        QTest::addColumn<QString>("expected");    // HOME stands for the home folder
        QTest::newRow("no user-dirs.dirs") << QByteArray() << "HOME";
        QTest::newRow("under home") << QByteArray("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  "XDG_MUSIC_DIR=\"$HOME/Musik\"\n") << "HOME/Musik";
        QTest::newRow("absolute") << QByteArray("XDG_MUSIC_DIR=\"ABS/Tunes\"\n") << "ABS/Tunes";
        QTest::newRow("switched off: home itself") << QByteArray("XDG_MUSIC_DIR=\"$HOME/\"\n") << "HOME";
        QTest::newRow("no music line") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/Musik\"\n") << "HOME";
        // The line is well formed, but musicFolder never creates this folder, so the answer falls
        // back to home.
        QTest::newRow("a folder that does not exist") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Gone\"\n") << "HOME";
        // The expected name goes through paths::decode, so it has the same form inside a QString
        // as a name read from the file.
        QTest::newRow("a name that is no UTF-8")
            << QByteArray("XDG_MUSIC_DIR=\"$HOME/M\xFAsica\"\n") << QStringLiteral("HOME/M") + paths::decode("\xFA") + "sica";
    }
    void musicFolder()
    {
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/home");
        const QString config = home + QStringLiteral("/.config");
        const QString abs = tmp.path() + QStringLiteral("/abs");
        for (const QString &folder : {config, home + "/Musik", abs + "/Tunes"})
            QVERIFY(QDir().mkpath(folder));
        // The parent exists by now, made by the loop above. The system call puts exactly these
        // bytes on the disk, with no conversion in between.
        const QByteArray latin1 = paths::encode(home) + "/M\xFAsica";
        QCOMPARE(::mkdir(latin1.constData(), 0700), 0);
        // Qt lists no name that is no UTF-8, so QTemporaryDir could not remove it.
        const auto removeLatin1 = qScopeGuard([&latin1] { ::rmdir(latin1.constData()); });
        // An empty column writes no file at all, which is a different case from a file without a
        // music line.
        if (!userDirs.isEmpty()) {
            QFile file(config + QStringLiteral("/user-dirs.dirs"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Only ABS is filled in. $HOME stays as written, because expanding it is the job of
            // the routine under test. The file is closed at the end of this block, before it is
            // read.
            file.write(userDirs.replace("ABS", abs.toUtf8()));
        }
        expected.replace(QStringLiteral("HOME"), home).replace(QStringLiteral("ABS"), abs);
        QCOMPARE(paths::encode(userMusicDir(home, config)), paths::encode(expected));
    }

    void infoRequest_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("request");
        // The enum travels as int, so the column needs no registered type and a mismatch prints a
        // number.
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
        // From here down, each row comes close to an option but is not one: an option counts only
        // as the sole argument and only when spelled exactly, so a track with such a name can
        // still be opened.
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
        // Owns the characters that argv points to, so it must outlive the call. The first entry
        // takes the place of the program's name.
        std::vector<QByteArray> bytes{QByteArrayLiteral("varnola")};
        for (const QString &a : arguments)
            bytes.push_back(a.toUtf8());
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        // Ends the list with a null pointer, as main receives it, and leaves that out of the
        // count: for "--help" the vector holds 3 entries and 2 is passed.
        argv.push_back(nullptr);
        QCOMPARE(int(infoRequestFromArguments(int(argv.size()) - 1, argv.data())), request);
    }

    void canNameFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("names");
        // Asked of the code rather than written down, so the rows sit on the boundary whatever the
        // limit is.
        const qsizetype limit = pathLimitBytes();
        QTest::newRow("plain path") << QStringLiteral("/m/a.mp3") << true;
        QTest::newRow("empty") << QString() << true;
        // These two rows fix the boundary: limit - 1 bytes still name a file, limit bytes do not.
        QTest::newRow("one byte under the limit") << QString(limit - 1, u'a') << true;
        QTest::newRow("at the limit") << QString(limit, u'a') << false;
        // Counted in the bytes the system sees: three per character here.
        QTest::newRow("multi-byte characters over the limit") << QString(limit / 3 + 1, QChar(0x266B)) << false;
        // With a limit of 4096, for example, this is 1364 characters or 4092 bytes, while the row
        // above has 1366 characters or 4098 bytes. A count of characters would pass both.
        QTest::newRow("multi-byte characters under the limit") << QString(limit / 3 - 1, QChar(0x266B)) << true;
        // The system ends a name at the first NUL, so this text would quietly name "/m/a" instead.
        QTest::newRow("a NUL") << QStringLiteral("/m/a") + QChar(0) + QStringLiteral(".mp3") << false;
        QTest::newRow("ten megabytes") << QString(10'000'000, u'a') << false;
    }
    void canNameFile()
    {
        QFETCH(QString, text);
        QFETCH(bool, names);
        // The leading :: is needed: inside the class, the plain name means this test slot.
        QCOMPARE(::canNameFile(text), names);
    }

    void elideForDisplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("maxChars");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short: unchanged") << QStringLiteral("/m/a.mp3") << qsizetype(8) << QStringLiteral("/m/a.mp3");
        // Of the 9 characters allowed, the ellipsis takes one and the other 8 are split evenly:
        // "/mus" and ".mp3".
        QTest::newRow("start and end kept") << QStringLiteral("/music/long/a.mp3") << qsizetype(9)
                                            << QStringLiteral("/mus\u2026.mp3");
        // Lengths count UTF-16 units, and each note symbol takes two. With 5 allowed, 2 units
        // remain for either side, and both cuts fall inside a pair; the stray halves are dropped,
        // leaving 3 units instead of 5.
        QTest::newRow("a surrogate pair is not split")
            << QString::fromUtf8("a\U0001F3B5bcdefg\U0001F3B5h") << qsizetype(5)
            << QStringLiteral("a\u2026h");
        // 127 + 1 + 128 makes 256 characters. When the room left beside the ellipsis is odd, the
        // extra character goes to the end, where a file's name and extension stand.
        QTest::newRow("ten megabytes") << QString(10'000'000, u'a') << kDisplayChars
                                       << (QString(127, u'a') + QChar(0x2026) + QString(128, u'a'));
    }
    void elideForDisplay()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, maxChars);
        QFETCH(QString, shown);
        QCOMPARE(::elideForDisplay(text, maxChars), shown);
        // The limit includes the ellipsis. Less than the limit is allowed, as the surrogate row
        // shows.
        QVERIFY(shown.size() <= maxChars);
    }

    void oneInstanceAtATime()
    {
        QtPlatform first;
        QVERIFY(first.platform().instance->acquire());
        // Both objects live in one process, so the lock must refuse even a second holder with the
        // same process id.
        QtPlatform second;
        QVERIFY(!second.platform().instance->acquire());
    }

    void staleLockOfAKilledRunIsTakenOver()
    {
        // A lock file naming a process that no longer exists, as a killed run leaves it.
        QProcess gone;
        // A real process yields an id that was valid a moment ago, which an invented number could
        // not promise.
        gone.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(gone.waitForStarted());
        // Read while the process still runs, because QProcess gives 0 once it has ended.
        const qint64 deadPid = gone.processId();
        gone.kill();
        // Also reaps the child; until then its id would still exist as a zombie and the lock would
        // not look stale.
        QVERIFY(gone.waitForFinished());
        const QString lockPath = m_runtime.path() + QStringLiteral("/varnola.lock");
        QFile::remove(lockPath);
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Process id, program name and host name, one per line. The host must be this one, since a
        // process id means something only on its own machine.
        lock.write(QByteArray::number(deadPid) + "\nvarnola\n"
                   + QSysInfo::machineHostName().toLocal8Bit() + "\n");
        lock.close();
        QtPlatform platform;
        QVERIFY(platform.platform().instance->acquire());
    }

    void lockFolderIsPrivate_data()
    {
        // runtime and fallback are kinds for make(); expected says which of the two folders is to
        // be chosen, and empty means neither.
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the runtime folder") << "private" << "none" << "runtime";
        QTest::newRow("no runtime folder") << "none" << "none" << "fallback";
        QTest::newRow("runtime folder is a link") << "link" << "none" << "fallback";
        QTest::newRow("runtime folder is a file") << "file" << "none" << "fallback";
        QTest::newRow("runtime folder of another user") << "foreign" << "none" << "fallback";
        // An own folder with mode 0755 can be repaired, so it is tightened to 0700 and used. The
        // two rows below cannot be repaired, and with no further fallback they give no folder at
        // all.
        QTest::newRow("private folder open to others is closed") << "none" << "open" << "fallback";
        QTest::newRow("private folder is a link") << "none" << "link" << "";
        QTest::newRow("private folder of another user") << "none" << "foreign" << "";
    }
    void lockFolderIsPrivate()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        if ((runtime == QLatin1String("foreign") || fallback == QLatin1String("foreign")) && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QTemporaryDir dir;
        const QString runtimeDir = dir.filePath(QStringLiteral("runtime"));
        const QString cacheDir = dir.filePath(QStringLiteral("cache"));
        // Must match the name instanceLockFolder adds to the cache folder. For kind "none" not
        // even the cache folder exists, so the routine has to create both.
        const QString fallbackDir = cacheDir + QStringLiteral("/varnola-runtime");
        QVERIFY(make(runtimeDir, runtime));
        QVERIFY(make(fallbackDir, fallback));
        // "none" is passed as an empty string, like an unset variable, not as a path that is
        // missing.
        const QString folder =
            instanceLockFolder(runtime == QLatin1String("none") ? QString() : runtimeDir, cacheDir);
        QCOMPARE(folder, expected == QLatin1String("runtime")    ? runtimeDir
                         : expected == QLatin1String("fallback") ? fallbackDir
                                                                 : QString());
        if (!folder.isEmpty()) {
            struct stat st;
            // lstat does not follow links, so a link would show as a link and fail the folder
            // check below.
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_mode & 0777, mode_t(0700));
            QCOMPARE(st.st_uid, ::geteuid());
        }
    }

    // XDG_RUNTIME_DIR unset and the folder Qt would use instead taken: the lock goes to the
    // private folder, nothing goes into the shared one, and it still keeps a second instance out.
    void lockNeverInASharedFolder()
    {
        QTemporaryDir shared;
        const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR"), qgetenv("XDG_CACHE_HOME")};
        // Runs on every way out, including the early return of a failed check; otherwise later
        // tests would work without the private runtime folder.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", saved[0]);
            qputenv("TMPDIR", saved[1]);
            qputenv("XDG_CACHE_HOME", saved[2]);
        });
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_runtime.path() + QStringLiteral("/cache")));
        // The folder Qt makes up when XDG_RUNTIME_DIR is unset: "runtime-" and the user's name,
        // inside the temporary folder that TMPDIR names.
        const QString taken = shared.path() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(getpwuid(::geteuid())->pw_name);
        QVERIFY(writeFile(taken, "someone else's"));

        InstanceLockFile first;
        QVERIFY(first.acquire());
        QCOMPARE(first.path(), m_runtime.path() + QStringLiteral("/cache/varnola-runtime/varnola.lock"));
        InstanceLockFile second;
        QVERIFY(!second.acquire());
        // The planted file is still the only entry, hidden ones included, so no lock was tried
        // here first.
        QCOMPARE(QDir(shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QFileInfo(taken).fileName()});
    }

    // A lock file as a live instance leaves it (it names this very process), but not this user's
    // own regular file: anyone could have put it there, so it is not obeyed.
    void foreignLockIsNotTrusted_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a link to a lock file") << true;
        QTest::newRow("a lock file of another user") << false;
    }
    void foreignLockIsNotTrusted()
    {
        QFETCH(bool, link);
        if (!link && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString lockPath = m_runtime.path() + QStringLiteral("/varnola.lock");
        const QString elsewhere = m_runtime.path() + QStringLiteral("/elsewhere.lock");
        // Removes what an earlier test or row left. Applied to a link, this removes the link and
        // not its target.
        QFile::remove(lockPath);
        QFile::remove(elsewhere);
        // This process is alive and on this host, so a lock that was believed would make acquire()
        // fail. Its success below therefore shows that the content was not obeyed.
        const QByteArray live = QByteArray::number(QCoreApplication::applicationPid()) + "\n"
            + QCoreApplication::applicationName().toUtf8() + "\n"
            + QSysInfo::machineHostName().toLocal8Bit() + "\n";
        if (link) {
            QVERIFY(writeFile(elsewhere, live));
            QVERIFY(QFile::link(elsewhere, lockPath));
        } else {
            QVERIFY(writeFile(lockPath, live));
            QCOMPARE(::chown(QFile::encodeName(lockPath).constData(), kOtherUser, kOtherUser), 0);
        }
        InstanceLockFile lock;
        QVERIFY(lock.acquire());
        QCOMPARE(lock.path(), lockPath);
        // The link was replaced by a file of the lock's own, not written through.
        QVERIFY(!QFileInfo(lockPath).isSymLink());
    }

    // What the settings file must not be: a FIFO would block start-up for ever; a link is never
    // written through (run as root, a link to a system file would replace that file); a huge file
    // would hold the window while it is read. Each gives the defaults, refuses saves and leaves
    // the file, and whatever a link names, byte for byte.
    void settingsFileThatIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("is not a regular file");
        QTest::newRow("link to a file") << QStringLiteral("link") << QStringLiteral("is a symbolic link");
        QTest::newRow("link to nothing") << QStringLiteral("dangling") << QStringLiteral("is a symbolic link");
        QTest::newRow("100 MB") << QStringLiteral("huge") << QStringLiteral("is larger than 64 KiB");
        QTest::newRow("64 KiB and a byte") << QStringLiteral("over") << QStringLiteral("is larger than 64 KiB");
    }
    void settingsFileThatIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        const QString file = store.fileFor(QStringLiteral("Varnola"));
        QCOMPARE(file, dir.path() + QStringLiteral("/Varnola/Varnola.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        // Read, each of these would give the value 1.
        const QByteArray settings = "[Motion]\nValue=1\n";
        // Outside the store's own folder, so the listing at the end sees only what the store left.
        const QString target = dir.filePath(QStringLiteral("shadow"));
        const QByteArray targetBytes = "root:$y$j9T$abc:20000:0:99999:7:::\n" + settings;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
            if (kind == QLatin1String("link"))
                QVERIFY(writeFile(target, targetBytes));
            // For "dangling" the target was never written, so the link names nothing; a save that
            // followed it would create the target, which is checked below.
            QVERIFY(QFile::link(target, file));
        } else {
            QFile f(file);
            // The valid setting comes first and the file is then grown with zeros, to 104,857,600
            // bytes for "huge" and 65,537 for "over". Only the size check keeps the setting from
            // being found.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(settings) == settings.size());
            // Sparse: no 100 MB written to the disk.
            QVERIFY(f.resize(kind == QLatin1String("huge") ? qint64(100) << 20 : (qint64(64) << 10) + 1));
        }
        const QFileInfo before(file);
        const QDateTime modifiedBefore = before.lastModified();

        // Has to be announced before the call that causes the warning; the test fails if the
        // message does not come.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Varnola\\.conf ") + warning + QStringLiteral("; its settings are ignored")));
        // A start value that is neither the default nor the file's 1, so an untouched variable
        // cannot pass for an answer.
        QString value = QStringLiteral("unread");
        QVERIFY(returnsWithoutWaiting(file, [&] {
            value = store.GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value"));
        }));
        QCOMPARE(value, QString());
        // Starts as true, so the refusal has to come from the store.
        bool saved = true;
        QVERIFY(returnsWithoutWaiting(file, [&] {
            saved = store.SaveSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value"),
                                      QStringLiteral("0"));
        }));
        QVERIFY(!saved);
        // Said once, however often it is asked.
        QCOMPARE(store.GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value")), QString());

        // A fresh object is needed, since QFileInfo keeps what it has already read.
        const QFileInfo after(file);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.exists(), before.exists());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), modifiedBefore);
        if (kind == QLatin1String("link")) {
            QFile t(target);
            QVERIFY(t.open(QIODevice::ReadOnly));
            QCOMPARE(t.readAll(), targetBytes);
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(!QFileInfo::exists(target));
        }
        // Nothing else was left in the folder (a temporary file, a lock).
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Varnola.conf")});
    }

    // A save writes a new file and renames it over the old one: the old file is never open for
    // writing, so a crash mid-way leaves it whole, and a second name of the old file (a hard
    // link) keeps the old contents. The other settings in the file survive; a file of exactly
    // 64 KiB is still read.
    void settingsSaveReplacesTheFile()
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        const QString file = store.fileFor(QStringLiteral("Varnola"));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QByteArray full = "[Motion]\nValue=0\n[Filler]\nText=";
        // The text so far is 31 bytes, so 65,504 letters and the line end bring it to exactly
        // 65,536, one byte less than the "over" row that is refused.
        full += QByteArray((qint64(64) << 10) - full.size() - 1, 'x') + '\n';
        QCOMPARE(full.size(), qsizetype(64) << 10);
        QVERIFY(writeFile(file, full));
        QCOMPARE(store.GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value")),
                 QStringLiteral("0"));

        const QByteArray old = "[Motion]\nValue=2\n[Other]\nKept=yes\n";
        QVERIFY(writeFile(file, old));
        // A hard link needs the same file system, hence the same temporary folder, but one level
        // above the folder that is listed at the end.
        const QString second = dir.filePath(QStringLiteral("second-name.conf"));
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()) == 0);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        const ino_t inode = st.st_ino;

        // The file was rewritten behind the store's back after its first read, so it must not
        // answer with the 0 it saw then.
        QCOMPARE(store.GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value")),
                 QStringLiteral("2"));
        QVERIFY(store.SaveSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value"),
                                  QStringLiteral("1")));
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The second name keeps the old inode in use, so its number cannot be handed out again: a
        // different number proves a new file.
        QVERIFY(st.st_ino != inode);
        QFile secondFile(second);
        QVERIFY(secondFile.open(QIODevice::ReadOnly));
        QCOMPARE(secondFile.readAll(), old);
        QCOMPARE(store.GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value")),
                 QStringLiteral("1"));
        QCOMPARE(store.GetSetting(QStringLiteral("Varnola"), QStringLiteral("Other"), QStringLiteral("Kept")),
                 QStringLiteral("yes"));
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Varnola.conf")});
    }

    void settingsRoundTrip()
    {
        QtPlatform platform;
        SettingsStore *s = platform.platform().settings;
        // Relies on no earlier test having saved to the shared config folder; the other settings
        // tests use folders of their own.
        QCOMPARE(s->GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value")), QString());
        QVERIFY(s->SaveSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"), QStringLiteral("Value"),
                               QStringLiteral("1")));
        // Plays the part of the next start: it has nothing but the file to learn the value from.
        QtPlatform later;
        QCOMPARE(later.platform().settings->GetSetting(QStringLiteral("Varnola"), QStringLiteral("Motion"),
                                                       QStringLiteral("Value")),
                 QStringLiteral("1"));
        QVERIFY(QFile::exists(m_runtime.path() + QStringLiteral("/config/Varnola/Varnola.conf")));
    }
};

// Supplies main() with an application object, whose event loop the folder worker's answers need.
// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
