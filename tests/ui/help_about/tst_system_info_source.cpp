/*
 * Checks the settings lookup, the program search and the file test of XdgSystemInfoSource on files
 * made in a temporary folder, so no result depends on what the machine has installed. Each test
 * first lays out its files, then builds a source from a settings path, a search path and the known
 * programs, and asks it through read(). The RawKeyValue that comes back is compared partly raw and
 * partly as text, which decoded() gets through GetKeyValue. Each run of a test function has its
 * own folder, so nothing carries over between rows.
 */
#include "ui/help_about/sys_info.h"
#include "platform/xdg_system_info_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns void because QVERIFY leaves the function with a plain return when it fails.
void writeFile(const QString &path, const QByteArray &content, bool executable)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // The permissions are set outright rather than left to the process's umask, so a file meant to
    // be plain surely lacks the execute bit.
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        p |= QFileDevice::ExeOwner;
    QVERIFY(f.setPermissions(p));
}

// The text starts empty, so callers look at value.found where an empty answer and a missing one
// must be told apart.
QString decoded(const RawKeyValue &value)
{
    QString text;
    GetKeyValue(value, text);
    return text;
}
} // namespace

class TestSystemInfoSource : public QObject
{
    Q_OBJECT
private slots:
    void commandLineFromTheSystemSettings_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no settings file at all
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("no file") << QByteArray() << false << QString();
        QTest::newRow("no key") << QByteArray("[Other]\nPath=x\n") << false << QString();
        QTest::newRow("plain") << QByteArray("[SystemInformation]\nPath=/usr/bin/hardinfo --summary\n")
                               << true << "/usr/bin/hardinfo --summary";
        // The quotes belong to the file format and are dropped; the comma between them stays
        // ordinary text.
        QTest::newRow("quoted") << QByteArray("[SystemInformation]\nPath=\"hardinfo -r, -f html\"\n")
                                << true << "hardinfo -r, -f html";
        // INI readers such as QSettings split an unquoted value at its commas. The whole command
        // line must still come back, comma and space included, just as in the quoted row.
        QTest::newRow("unquoted commas") << QByteArray("[SystemInformation]\nPath=hardinfo -r, -f html\n")
                                         << true << "hardinfo -r, -f html";
        // A key with no value still counts as found, unlike the missing key above.
        QTest::newRow("empty") << QByteArray("[SystemInformation]\nPath=\n") << true << QString();
    }
    void commandLineFromTheSystemSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, found);
        QFETCH(QString, commandLine);
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("Varnola.conf"));
        // With no bytes the file is not created at all, so the source gets a path that leads
        // nowhere.
        if (!file.isEmpty())
            writeFile(conf, file, false);
        // The search path is left empty: a command line has to come from the settings file alone.
        XdgSystemInfoSource source(conf, QString(), XdgSystemInfoSource::knownPrograms());
        const RawKeyValue value = source.read(SystemInfoSource::Lookup::CommandLine);
        QCOMPARE(value.found, found);
        if (found) {
            QCOMPARE(value.type, 1u);
            // The raw data carries a closing zero byte, which must be gone from the decoded text
            // compared next.
            QVERIFY(value.data.endsWith('\0'));
            QCOMPARE(decoded(value), commandLine);
        }
    }

    void programFolderFromPath()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty"));
        const QString notExecutable = dir.filePath(QStringLiteral("plain"));
        const QString kde = dir.filePath(QStringLiteral("kde"));
        const QString gtk = dir.filePath(QStringLiteral("gtk"));
        for (const QString &d : {empty, notExecutable, kde, gtk})
            QVERIFY(QDir().mkpath(d));
        // This has the preferred program's name but no execute bit, and its folder stands before
        // gtk in the path. A search by name alone would stop here.
        writeFile(notExecutable + QStringLiteral("/hardinfo"), "x", false);
        writeFile(kde + QStringLiteral("/kinfocenter"), "x", true);
        writeFile(gtk + QStringLiteral("/hardinfo"), "x", true);
        QVERIFY(QDir().mkpath(empty + QStringLiteral("/gnome-system-monitor"))); // a folder, no program

        // The folder that should win stands last, so it cannot be found merely by being first.
        const QString path = QStringList{QStringLiteral("relative"), empty, notExecutable, kde, gtk}.join(
            QDir::listSeparator());
        XdgSystemInfoSource source(dir.filePath(QStringLiteral("none.conf")), path,
                                   XdgSystemInfoSource::knownPrograms());
        // The preferred program wins over an earlier folder that holds a less preferred one.
        RawKeyValue value = source.read(SystemInfoSource::Lookup::ProgramFolder);
        QVERIFY(value.found);
        QCOMPARE(decoded(value), gtk);
        QCOMPARE(value.program, QStringLiteral("hardinfo"));

        // With hardinfo nowhere on the path, the search falls back to a less preferred program and
        // names that one in value.program.
        XdgSystemInfoSource kdeOnly(QString(), QStringList{empty, kde}.join(QDir::listSeparator()),
                                    XdgSystemInfoSource::knownPrograms());
        value = kdeOnly.read(SystemInfoSource::Lookup::ProgramFolder);
        QCOMPARE(decoded(value), kde);
        QCOMPARE(value.program, QStringLiteral("kinfocenter"));

        // Each entry fails in its own way: a relative name, a folder holding only a directory, and
        // a file that cannot be run.
        XdgSystemInfoSource nothing(QString(), QStringList{QStringLiteral("relative"), empty, notExecutable}.join(
            QDir::listSeparator()), XdgSystemInfoSource::knownPrograms());
        QVERIFY(!nothing.read(SystemInfoSource::Lookup::ProgramFolder).found);
    }

    // Only the visible regular file counts as existing; a dot file, a folder, a missing name and
    // an empty path are all refused.
    void fileExists()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("hardinfo")), "x", true);
        writeFile(dir.filePath(QStringLiteral(".hidden")), "x", true);
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
        XdgSystemInfoSource source;
        QVERIFY(source.fileExists(dir.filePath(QStringLiteral("hardinfo"))));
        QVERIFY(!source.fileExists(dir.filePath(QStringLiteral(".hidden"))));
        QVERIFY(!source.fileExists(dir.filePath(QStringLiteral("folder"))));
        QVERIFY(!source.fileExists(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!source.fileExists(QString()));
    }
};

QTEST_GUILESS_MAIN(TestSystemInfoSource)
#include "tst_system_info_source.moc"
