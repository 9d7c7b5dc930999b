/*
 * Runs the functions for titles, MP3 path checks, path joining and dropped paths against tables of
 * input and expected output. Qt Test calls each test slot once for each row added by the slot of
 * the same name ending in _data. QFETCH finds a column by the variable's name and type, so a
 * renamed column must be renamed in both slots. The path style is a column too, so one run covers
 * the Windows and Posix rules whatever the host system is.
 */
#include "core/paths/paths.h"
#include "core/names/step_error.h"
#include "core/paths/path_rules.h"

#include <QTest>

// The test tables hold their values through Qt's meta-type system, so the style needs this
// declaration, at global scope, before it is used as a column type.
Q_DECLARE_METATYPE(PathStyle)

class TestPathRules : public QObject
{
    Q_OBJECT
private slots:
    // The title is the name after the last separator of the style, less its last four characters,
    // with the first character in upper case and the rest untouched.
    void title_data()
    {
        QTest::addColumn<PathStyle>("style");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        const auto W = PathStyle::Windows;
        const auto P = PathStyle::Posix;
        QTest::newRow("win upper") << W << "C:\\MUSIC\\SONG.MP3" << "SONG";
        QTest::newRow("win first letter") << W << "C:\\Music\\my song.mp3" << "My song";
        QTest::newRow("bare name") << W << "intro.mp3" << "Intro";
        QTest::newRow("digits stay") << W << "C:\\Music\\01 - track.mp3" << "01 - track";
        // The four characters dropped need not be ".mp3": "x.txt" leaves "x", which becomes "X".
        QTest::newRow("other ext") << W << "C:\\Music\\x.txt" << "X";
        // Only the backslash separates here, so the name is "a/b.mp3" and the slash stays in the
        // title. The Posix row with a backslash is the mirror case.
        QTest::newRow("win ignores slash") << W << "C:\\a/b.mp3" << "A/b";
        QTest::newRow("posix") << P << "/home/ann/Music/my song.mp3" << "My song";
        QTest::newRow("posix keeps backslash") << P << "/m/a\\b.mp3" << "A\\b";
        QTest::newRow("posix unicode") << P << "/m/élan.mp3" << "Élan";
        QTest::newRow("posix ampersand") << P << "/m/rock & roll.mp3" << "Rock & roll";
        // A character outside the BMP is two UTF-16 units, upper-cased together.
        QTest::newRow("first character outside the BMP")
            << P << QString::fromUtf8("/m/🎵 song.mp3") << QString::fromUtf8("🎵 song");
        // U+10428 is D801 DC28 in UTF-16 and its capital U+10400 is D801 DC00. Upper-casing the
        // first unit alone would change nothing.
        QTest::newRow("first letter outside the BMP")
            << P << QString::fromUtf8("/m/\U00010428x.mp3") << QString::fromUtf8("\U00010400x");
        // Each undecodable byte gives one U+FFFD, so FF FE becomes two. The bad byte in the folder
        // has no effect on the title.
        QTest::newRow("bytes that are no UTF-8 show as U+FFFD")
            << P << paths::decode("/m/Bad\xFF/song\xFF\xFE.mp3") << QString::fromUtf8("Song\uFFFD\uFFFD");
    }
    void title()
    {
        QFETCH(PathStyle, style);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TitleFromPath(path, style), title);
    }

    // These inputs have nothing left once the folder and four characters are taken away, so there
    // is no title to return.
    void titleFails_data()
    {
        QTest::addColumn<PathStyle>("style");
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << PathStyle::Posix << "";
        QTest::newRow("four chars") << PathStyle::Windows << "a.mp";
        QTest::newRow("only extension") << PathStyle::Windows << "C:\\Music\\.mp3";
        QTest::newRow("posix only extension") << PathStyle::Posix << "/music/.mp3";
    }
    void titleFails()
    {
        QFETCH(PathStyle, style);
        QFETCH(QString, path);
        QVERIFY_THROWS_EXCEPTION(StepError, TitleFromPath(path, style));
    }

    // A path is accepted when it is absolute in its style and ends in ".mp3" in either case.
    // Windows wants a drive letter first, which rules out network paths and a leading quote; Posix
    // wants a leading slash.
    void pendingPath_data()
    {
        QTest::addColumn<PathStyle>("style");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        const auto W = PathStyle::Windows;
        const auto P = PathStyle::Posix;
        QTest::newRow("drive path") << W << "C:\\MUSIC\\SONG.MP3" << true;
        QTest::newRow("mixed case ext") << W << "D:\\Tunes\\a.Mp3" << true;
        QTest::newRow("wav") << W << "D:\\Tunes\\a.wav" << false;
        QTest::newRow("quoted") << W << "\"C:\\MUSIC\\SONG.MP3\"" << false;
        QTest::newRow("network") << W << "\\\\server\\a.mp3" << false;
        QTest::newRow("relative") << W << "a.mp3" << false;
        QTest::newRow("empty") << W << "" << false;
        QTest::newRow("posix absolute") << P << "/home/a/b.MP3" << true;
        QTest::newRow("posix relative") << P << "music/b.mp3" << false;
        QTest::newRow("posix quoted") << P << "\"/a/b.mp3\"" << false;
        // A space is an ordinary character in a name, so this counts as one path that starts with
        // a slash and ends in ".mp3".
        QTest::newRow("posix two files") << P << "/a/b.mp3 /a/c.mp3" << true;
        QTest::newRow("posix m3u") << P << "/a/b.m3u" << false;
    }
    void pendingPath()
    {
        QFETCH(PathStyle, style);
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(PendingPathIsMp3(path, style), accepted);
    }

    // The upper flag affects only the folder, and only in Windows style; the file name keeps its
    // case.
    void fullPath_data()
    {
        QTest::addColumn<PathStyle>("style");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("path");
        const auto W = PathStyle::Windows;
        const auto P = PathStyle::Posix;
        QTest::newRow("win root") << W << "C:\\" << "a.mp3" << true << "C:\\a.mp3";
        QTest::newRow("win folder") << W << "C:\\A" << "b.mp3" << true << "C:\\A\\b.mp3";
        QTest::newRow("win upper folder") << W << "C:\\Music" << "Song.mp3" << true << "C:\\MUSIC\\Song.mp3";
        QTest::newRow("win unchanged folder") << W << "C:\\Music" << "song.mp3" << false << "C:\\Music\\song.mp3";
        QTest::newRow("posix root") << P << "/" << "a.mp3" << true << "/a.mp3";
        QTest::newRow("posix keeps case") << P << "/home/Ann/Music" << "b.mp3" << true << "/home/Ann/Music/b.mp3";
        // A folder that already ends in a separator, like the two roots above, must not get a
        // second one.
        QTest::newRow("posix trailing slash") << P << "/media/usb/" << "c.mp3" << false << "/media/usb/c.mp3";
    }
    void fullPath()
    {
        QFETCH(PathStyle, style);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, upper);
        QFETCH(QString, path);
        QCOMPARE(FullPath(folder, name, upper, style), path);
    }

    // Repair reduces a doubled separator near the start to one and puts the first character in
    // upper case. A path that needs neither comes back unchanged.
    void droppedPath_data()
    {
        QTest::addColumn<PathStyle>("style");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("repaired");
        const auto W = PathStyle::Windows;
        const auto P = PathStyle::Posix;
        QTest::newRow("win doubled") << W << "C:\\\\Music\\a.mp3" << "C:\\Music\\a.mp3";
        QTest::newRow("win lower drive") << W << "d:\\Tunes\\a.MP3" << "D:\\Tunes\\a.MP3";
        QTest::newRow("win plain") << W << "C:\\a.mp3" << "C:\\a.mp3";
        QTest::newRow("posix doubled") << P << "//x/a.mp3" << "/x/a.mp3";
        QTest::newRow("posix plain") << P << "/x/a.mp3" << "/x/a.mp3";
        // The first character is raised in Posix style too, which shows only when the path does
        // not start with a slash.
        QTest::newRow("posix relative lower") << P << "music/a.mp3" << "Music/a.mp3";
        QTest::newRow("empty") << P << "" << "";
    }
    void droppedPath()
    {
        QFETCH(PathStyle, style);
        QFETCH(QString, dropped);
        QFETCH(QString, repaired);
        QCOMPARE(RepairDroppedPath(dropped, style), repaired);
    }
};

// No application object is created, as these tests only pass strings, flags and styles to plain
// functions.
QTEST_APPLESS_MAIN(TestPathRules)
#include "tst_path_rules.moc"
