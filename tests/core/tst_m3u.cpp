/*
 * Tests reading and writing of M3U playlists down to the exact bytes, including names that are not
 * valid UTF-8. Lines go through itemFromLine, parse, read and readFile, and lists go back through
 * serialize and save; the round-trip tests join the two directions and demand identical items. A
 * shared library folder, filled once before the tests, matters because the reader's choice between
 * several readings of a line depends on which files exist. The saving tests check that a failed
 * save leaves the old file intact and nothing else in the folder, on Unix also in a child process
 * with limited file size or rights.
 */
#include "support/failing_save_file.h"
#include "support/test_files.h"

#include "core/paths/paths.h"
#include "core/paths/text_bounds.h"
#include "core/m3u/m3u.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
// Makes a file, and its folders, whose name is exactly these bytes: Qt would change them.
bool makeFile(const QByteArray &path, const QByteArray &content = {})
{
    // The error code overload keeps a failure from throwing; if the folder could not be made, the
    // open below fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path(), ec);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    // A short write and the error value -1 both differ from the size, so either one makes the
    // result false.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // close stands first in the condition so that the descriptor is released even when the write
    // failed.
    return ::close(fd) == 0 && written;
}

// An item takes 15 bytes plus its digits once written with CR LF. That gives 1690 bytes for 100
// items (10 * 16 + 90 * 17), 8890 for 500 and 93890 for 5000; the size-limit tests rely on where
// these fall around 4096 and 16384.
QStringList manyItems(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(QStringLiteral("/m/track %1.mp3").arg(i));
    return items;
}

#ifdef Q_OS_UNIX
// Runs save in a child process whose files may grow to at most fileSizeLimit bytes (-1: no limit),
// with SIGXFSZ ignored, as `trap '' XFSZ; ulimit -f` leaves a shell; as another user when asUid
// is not -1. Returns whether the save reported success; nullopt when the child failed to run.
std::optional<bool> saveInChild(const QString &path, const QStringList &items, qint64 fileSizeLimit,
                                int asUid = -1)
{
    // A lowered hard limit and a dropped user id can't be taken back by an ordinary process, so
    // they are applied to a child and vanish with it.
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        // The group has to change first: once the user id is dropped, the process no longer has
        // the right to change its group.
        if (asUid != -1 && (setgid(asUid) != 0 || setuid(asUid) != 0))
            _exit(3);
        if (fileSizeLimit >= 0) {
            // The default action of SIGXFSZ would kill the child; when it is ignored, a write past
            // the limit fails with an error that the save has to handle.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
        }
        QSaveFile file(path);
        // _exit skips exit handlers and the stdio buffers copied from the parent. It also skips
        // the destructor of file, so whatever save leaves in the folder stays there for the
        // callers' directory checks. The exit code carries the result: 0 for saved, 1 for not
        // saved, 3 for a failed setup.
        _exit(m3u::save(file, items) ? 0 : 1);
    }
    int status = 0;
    // Death by a signal and the setup code 3 both end up as nullopt, so a crash can't pass for a
    // save that properly reported failure.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}
#endif

} // namespace

class TestM3u : public QObject
{
    Q_OBJECT
private:
    // One folder serves all tests of the class; it is filled in initTestCase and must not be
    // changed in ways that alter which names exist.
    QTemporaryDir m_library;
    QByteArray m_root; // the library's folder as bytes

    // Built from bytes, so a name that is no UTF-8 can be appended without passing through a
    // QString.
    QByteArray lists() const { return m_root + "/lists"; }

private slots:
    // A library gathered over years: names in UTF-8 and in Latin-1, a folder whose name is no
    // UTF-8, names with spaces and backslashes.
    void initTestCase()
    {
        m_root = QFile::encodeName(m_library.path());
        // The last name is split into two literals because a hex escape takes every hex digit that
        // follows: without the break, the F of Folder would be read as part of the escape.
        for (const QByteArray &name :
             {QByteArray("/lists/Music/Artist/song.mp3"), QByteArray("/lists/Canci\xC3\xB3n.mp3"),
              QByteArray("/lists/song\xFF\xFE.mp3"), QByteArray("/lists/Caf\xE9/y.mp3"),
              QByteArray("/lists/ lead.mp3"), QByteArray("/lists/tail.mp3 "), QByteArray("/lists/a\\b.mp3"),
              QByteArray("/lists/#1 hit.mp3"), QByteArray("/Bad\xFF\xFE" "Folder/a.mp3")})
            QVERIFY(makeFile(m_root + name));
    }

    // QTemporaryDir cannot remove what Qt cannot list.
    void cleanupTestCase()
    {
        std::error_code ec;
        // The error code overload doesn't throw, so a leftover that can't be removed doesn't end
        // the test run.
        std::filesystem::remove_all(m_root.toStdString(), ec);
    }

    // One line in, one item out (bytes, "<lib>" standing for the library's folder) or none.
    void itemFromLine_data()
    {
        // Rows cover the order in which a line is interpreted. A file that exists under the exact
        // bytes wins; otherwise trimming, slashes and the encoding are tried. Many rows therefore
        // depend on the names created in initTestCase.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("item"); // empty: the line names no track

        const QByteArray l("<lib>/lists");
        QTest::newRow("valid UTF-8, unchanged") << QByteArray("/m/M\xC3\xBAsica/\xE6\x9B\xB2.mp3") << false << l
                                                << QByteArray("/m/M\xC3\xBAsica/\xE6\x9B\xB2.mp3");
        QTest::newRow("relative, valid UTF-8") << QByteArray("Canci\xC3\xB3n.mp3") << false << l
                                               << QByteArray("<lib>/lists/Canci\xC3\xB3n.mp3");
        QTest::newRow("absolute name with \\xff\\xfe, found byte for byte")
            << QByteArray("<lib>/lists/song\xFF\xFE.mp3") << false << l << QByteArray("<lib>/lists/song\xFF\xFE.mp3");
        QTest::newRow("relative name with \\xff\\xfe, found byte for byte")
            << QByteArray("song\xFF\xFE.mp3") << false << l << QByteArray("<lib>/lists/song\xFF\xFE.mp3");
        QTest::newRow("the same in .m3u8") << QByteArray("song\xFF\xFE.mp3") << true << l
                                           << QByteArray("<lib>/lists/song\xFF\xFE.mp3");
        QTest::newRow(".m3u8 keeps the bytes of a name it cannot find")
            << QByteArray("gone\xFF.mp3") << true << l << QByteArray("<lib>/lists/gone\xFF.mp3");
        // 0xF3 alone is no UTF-8 and no file has that byte in its name, so the line is read as
        // Windows-1252. That gives ó, which is 0xC3 0xB3 in the resulting path.
        QTest::newRow("Latin-1 line, UTF-8 name") << QByteArray("Canci\xF3n.mp3") << false << l
                                                  << QByteArray("<lib>/lists/Canci\xC3\xB3n.mp3");
        // The bytes 0x93, 0x94 and 0x80 are curly quotes and the euro sign in Windows-1252 but
        // control characters in Latin-1, so this row tells the two apart.
        QTest::newRow("Windows-1252 line of a missing file")
            << QByteArray("/m/\x93Quote\x94 \x80.mp3") << false << l
            << QByteArray("/m/\xE2\x80\x9CQuote\xE2\x80\x9D \xE2\x82\xAC.mp3");
        // Here the folder does exist with the raw byte 0xE9, so the bytes are kept and no
        // conversion to é takes place.
        QTest::newRow("Latin-1 line, Latin-1 name") << QByteArray("Caf\xE9/y.mp3") << false << l
                                                    << QByteArray("<lib>/lists/Caf\xE9/y.mp3");
        QTest::newRow("Windows relative") << QByteArray("Music\\Artist\\song.mp3") << false << l
                                          << QByteArray("<lib>/lists/Music/Artist/song.mp3");
        // Three changes at once: backslashes become slashes, the ".." is resolved against the
        // folder, and 0xF3 is converted to UTF-8.
        QTest::newRow("Windows relative, Latin-1 line, UTF-8 name")
            << QByteArray("..\\lists\\Canci\xF3n.mp3") << false << l << QByteArray("<lib>/lists/Canci\xC3\xB3n.mp3");
        QTest::newRow("Windows relative, Latin-1 name") << QByteArray("Caf\xE9\\y.mp3") << false << l
                                                        << QByteArray("<lib>/lists/Caf\xE9/y.mp3");
        // The file exists with the backslash in its name, so the backslash must not be taken for a
        // separator.
        QTest::newRow("a backslash in a name that exists") << QByteArray("a\\b.mp3") << false << l
                                                           << QByteArray("<lib>/lists/a\\b.mp3");
        QTest::newRow("drive letter") << QByteArray("D:\\Music\\x.mp3") << false << l
                                      << QByteArray("D:\\Music\\x.mp3");
        QTest::newRow("file://localhost/") << QByteArray("file://localhost<lib>/lists/song%FF%FE.mp3") << false << l
                                           << QByteArray("<lib>/lists/song\xFF\xFE.mp3");
        QTest::newRow("file:///") << QByteArray("file://<lib>/lists/Canci%C3%B3n.mp3") << false << l
                                  << QByteArray("<lib>/lists/Canci\xC3\xB3n.mp3");
        // The line's own byte and the escape are treated differently: the raw 0xE9 is converted to
        // é, while %FF stays the single byte 0xFF. The text is therefore decoded apart from the
        // escapes.
        QTest::newRow("file URL, Windows-1252 line")
            << QByteArray("file:///m/Caf\xE9%20%FF.mp3") << false << l << QByteArray("/m/Caf\xC3\xA9 \xFF.mp3");
        QTest::newRow("leading spaces trimmed") << QByteArray("   Canci\xC3\xB3n.mp3") << false << l
                                                << QByteArray("<lib>/lists/Canci\xC3\xB3n.mp3");
        QTest::newRow("trailing tab and space trimmed") << QByteArray("/m/a.mp3\t ") << false << l
                                                        << QByteArray("/m/a.mp3");
        // The untrimmed name is looked up first. The file " lead.mp3" exists, so its space
        // survives, unlike the spaces two rows earlier that match no file.
        QTest::newRow("a leading space that is part of the name") << QByteArray(" lead.mp3") << false << l
                                                                  << QByteArray("<lib>/lists/ lead.mp3");
        QTest::newRow("a trailing space that is part of the name") << QByteArray("tail.mp3 ") << false << l
                                                                   << QByteArray("<lib>/lists/tail.mp3 ");
        // Trimming must not spoil the byte-exact lookup: once the blanks are gone, the name is
        // searched for again with its raw bytes.
        QTest::newRow("trimmed, then found byte for byte")
            << QByteArray("  song\xFF\xFE.mp3\t") << false << l << QByteArray("<lib>/lists/song\xFF\xFE.mp3");
        QTest::newRow("a folder that is no UTF-8")
            << QByteArray("a.mp3") << false << QByteArray("<lib>/Bad\xFF\xFE" "Folder")
            << QByteArray("<lib>/Bad\xFF\xFE" "Folder/a.mp3");
        QTest::newRow("comment") << QByteArray("#EXTINF:1,x") << false << l << QByteArray();
        QTest::newRow("indented comment") << QByteArray("  #EXTINF:1,x") << false << l << QByteArray();
        // This file exists in the library, yet the line is skipped: a leading number sign means a
        // comment, and no lookup overrides it.
        QTest::newRow("a name starting with a number sign") << QByteArray("#1 hit.mp3") << false << l
                                                            << QByteArray();
        // Vertical tab and form feed count as blanks as well as space and tab.
        QTest::newRow("blanks") << QByteArray(" \t\v\f") << false << l << QByteArray();
        QTest::newRow("a file URL with no path") << QByteArray("file://localhost") << false << l
                                                 << QByteArray();
    }

    void itemFromLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, item);
        const auto encoding = utf8 ? m3u::Encoding::Utf8 : m3u::Encoding::System;
        // Replaced as bytes, in the line, the folder and the expected item alike, so rows can name
        // the library without knowing its temporary path.
        line.replace("<lib>", m_root);
        folder.replace("<lib>", m_root);
        item.replace("<lib>", m_root);
        const std::optional<QString> got = m3u::itemFromLine(line, paths::decode(folder), encoding);
        // An empty expected item stands for no result. An empty string returned in place of
        // nullopt would fail here.
        if (item.isEmpty()) {
            QCOMPARE(got, std::nullopt);
            return;
        }
        QVERIFY(got.has_value());
        // Compared as bytes, because the name that reaches the file system is what counts.
        QCOMPARE(paths::encode(*got), item);
    }

    void savedNamesAreTheirBytesAndReadBackIdentical()
    {
        QTemporaryDir dir;
        // These files exist in the library. That is why even the .m3u may hold their raw bytes:
        // the reader finds them on disk before it thinks of Windows-1252.
        const QStringList items{paths::decode(lists() + "/song\xFF\xFE.mp3"),
                                paths::decode(lists() + "/Canci\xC3\xB3n.mp3"),
                                paths::decode(lists() + "/Caf\xE9/y.mp3")};
        for (const char *name : {"/list.m3u", "/list.m3u8"}) {
            const QString path = dir.path() + QLatin1String(name);
            QSaveFile file(path);
            QVERIFY(m3u::save(file, items));
            QCOMPARE(fileBytes(path), lists() + "/song\xFF\xFE.mp3\r\n" + lists() + "/Canci\xC3\xB3n.mp3\r\n"
                                          + lists() + "/Caf\xE9/y.mp3\r\n");
            QCOMPARE(m3u::readFile(path), std::optional<QStringList>(items));
        }
        // Names whose files have gone: a .m3u8 keeps their bytes; in a .m3u, where such a line would
        // read as Windows-1252, they go in URLs. Both read back the same.
        const QStringList gone{paths::decode("/gone/a\xFF.mp3"), paths::decode("rel\xE9\n.mp3")};
        // The line break in the second name would split the line, so it becomes a URL in both
        // encodings. The name is relative, hence "file:" with no slashes after it.
        QCOMPARE(m3u::serialize(gone, m3u::Encoding::Utf8), QByteArray("/gone/a\xFF.mp3\r\nfile:rel%E9%0A.mp3\r\n"));
        QCOMPARE(m3u::serialize(gone, m3u::Encoding::System),
                 QByteArray("file:///gone/a%FF.mp3\r\nfile:rel%E9%0A.mp3\r\n"));
        // No folder is passed here, so the relative name comes back as it was and is not joined to
        // anything.
        for (auto encoding : {m3u::Encoding::Utf8, m3u::Encoding::System})
            QCOMPARE(m3u::parse(m3u::serialize(gone, encoding), encoding), gone);
    }

    void aPlaylistWhoseNameIsNoUtf8IsRead()
    {
        // Both the folder and the file name contain bytes that are no UTF-8. The relative line has
        // to be joined to that folder without altering them.
        const QByteArray list = m_root + "/Bad\xFF\xFE" "Folder/list\xE9.m3u";
        QVERIFY(makeFile(list, "a.mp3\r\n"));
        const auto items = m3u::readFile(paths::decode(list));
        QVERIFY(items.has_value());
        QCOMPARE(items->size(), 1);
        QCOMPARE(paths::encode(items->first()), m_root + "/Bad\xFF\xFE" "Folder/a.mp3");
    }

    // Rows hold a whole file and the items it must give. Encoding is decided per line: 0xC3 0xA9
    // alone is é, but with a stray 0x80 after it the whole line is read as Windows-1252 and gives
    // Ã©€. The /m and /lists paths are made up, so the rows test the reading of lines that match
    // no file.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("expected");

        const QString pl = QStringLiteral("/lists");
        const QStringList ab{"/m/a.mp3", "/m/b.mp3"};
        QTest::newRow("CR LF") << QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n") << false << pl << ab;
        QTest::newRow("LF") << QByteArray("/m/a.mp3\n/m/b.mp3\n") << false << pl << ab;
        QTest::newRow("CR") << QByteArray("/m/a.mp3\r/m/b.mp3\r") << false << pl << ab;
        // CR LF counts as one line end, but LF CR counts as two, with an empty line between them
        // that gives no item.
        QTest::newRow("mixed")
            << QByteArray("/m/a.mp3\r\n/m/b.mp3\n/m/c.mp3\r/m/d.mp3\n\r/m/e.mp3") << false << pl
            << QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3"};
        QTest::newRow("last line without terminator")
            << QByteArray("/m/a.mp3\r\n/m/b.mp3") << false << pl << ab;
        QTest::newRow("empty file") << QByteArray() << false << pl << QStringList();
        QTest::newRow("terminators only") << QByteArray("\r\n\n\r") << false << pl << QStringList();
        QTest::newRow("blank lines and blanks-only lines")
            << QByteArray("\r\n/m/a.mp3\r\n\r\n   \r\n\t \r\n/m/b.mp3\r\n\r\n") << false << pl << ab;
        QTest::newRow("extended header and track info")
            << QByteArray("#EXTM3U\r\n#EXTINF:215,Band - Song\r\n/m/a.mp3\r\n#EXTINF:-1,x\r\n/m/b.mp3\r\n")
            << false << pl << ab;
        QTest::newRow("number sign inside a path is kept")
            << QByteArray("/m/#1 hit.mp3\r\n") << false << pl << QStringList{"/m/#1 hit.mp3"};
        QTest::newRow("spaces inside a path are kept, around it trimmed when it names no file")
            << QByteArray("/m/a b.mp3  \r\n \t/m/c d.mp3\r\n") << false << pl
            << QStringList{"/m/a b.mp3", "/m/c d.mp3"};
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF/m/a.mp3\r\n/m/b.mp3\r\n") << false << pl << ab;
        // The mark has to be removed before the comment check; otherwise the first line would not
        // begin with a number sign and would become an item.
        QTest::newRow("byte-order mark before a comment")
            << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n/m/a.mp3\r\n/m/b.mp3") << false << pl << ab;
        // Joining also cleans the path: "../c.mp3" seen from /lists is "/c.mp3", and "./d.mp3"
        // loses its dot.
        QTest::newRow("relative items resolve against the playlist's folder")
            << QByteArray("a.mp3\r\nsub/b.mp3\r\n../c.mp3\r\n./d.mp3\r\n") << false << pl
            << QStringList{"/lists/a.mp3", "/lists/sub/b.mp3", "/c.mp3", "/lists/d.mp3"};
        QTest::newRow("relative items stay without a folder")
            << QByteArray("sub/b.mp3\r\n") << false << QString() << QStringList{"sub/b.mp3"};
        // Unlike relative items, absolute ones are not cleaned, so ".." and doubled slashes stay
        // as written.
        QTest::newRow("absolute items are taken as they stand")
            << QByteArray("/m/x/../a.mp3\r\n//m//b.mp3\r\n") << false << pl
            << QStringList{"/m/x/../a.mp3", "//m//b.mp3"};
        // The scheme is matched in any case, and each escape is decoded once: %25 is a percent
        // sign and %23 a number sign.
        QTest::newRow("file URLs")
            << QByteArray("file:///m/a%20b.mp3\r\nFILE:///m/c.mp3\r\nfile:///m/100%25%23.mp3\r\n")
            << false << pl << QStringList{"/m/a b.mp3", "/m/c.mp3", "/m/100%#.mp3"};
        QTest::newRow("file URL with UTF-8 escapes")
            << QByteArray("file:///m/M%C3%BAsica/%E2%99%AB.mp3") << false << pl
            << QStringList{QString::fromUtf8("/m/Música/♫.mp3")};
        // A host other than localhost is not dropped but becomes the start of a path with two
        // slashes.
        QTest::newRow("file URL with a host")
            << QByteArray("file://server/share/a.mp3") << false << pl
            << QStringList{"//server/share/a.mp3"};
        QTest::newRow("other URLs are left to the engine")
            << QByteArray("http://radio.example/live.mp3\r\n") << false << pl
            << QStringList{"http://radio.example/live.mp3"};
        QTest::newRow("system encoding is UTF-8")
            << QByteArray("/m/Canci\xC3\xB3n \xE6\x9B\xB2.mp3\r\n") << false << pl
            << QStringList{QString::fromUtf8("/m/Canción 曲.mp3")};
        QTest::newRow(".m3u8 is UTF-8")
            << QByteArray("/m/\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3\r\n") << true << pl
            << QStringList{QString::fromUtf8("/m/Песня.mp3")};
        // Line by line: a file written on Windows may mix both.
        QTest::newRow(".m3u: a line that is no UTF-8 is Windows-1252")
            << QByteArray("/m/a\xFF\xFE.mp3\r\n/m/\xC3.mp3\r\n/m/\xC3\xA9\x80.mp3\r\n/m/\xC3\xA9.mp3") << false << pl
            << QStringList{QString::fromUtf8("/m/aÿþ.mp3"), QString::fromUtf8("/m/Ã.mp3"),
                           QString::fromUtf8("/m/Ã©€.mp3"), QString::fromUtf8("/m/é.mp3")};
        // Nothing is lost: the bytes come back as they were.
        QTest::newRow(".m3u8: bytes that are no UTF-8 are kept")
            << QByteArray("/m/a\xFF\xFE.mp3\r\n/m/\xC3\xA9.mp3") << true << pl
            << QStringList{paths::decode("/m/a\xFF\xFE.mp3"), QString::fromUtf8("/m/é.mp3")};
        QTest::newRow("Windows relative paths")
            << QByteArray("Music\\Artist\\song.mp3\r\n..\\up.mp3\r\n\\\\server\\share\\x.mp3") << false << pl
            << QStringList{"/lists/Music/Artist/song.mp3", "/up.mp3", "//server/share/x.mp3"};
        // "c:/y.mp3" does not begin with a slash, yet it must not be taken for a relative path and
        // joined to the folder.
        QTest::newRow("Windows drive letters name nothing here and are kept")
            << QByteArray("D:\\Music\\x.mp3\r\nc:/y.mp3") << false << pl
            << QStringList{"D:\\Music\\x.mp3", "c:/y.mp3"};
        QTest::newRow("file://localhost") << QByteArray("file://localhost/m/a.mp3\r\n  file:///m/b.mp3  ")
                                          << false << pl << QStringList{"/m/a.mp3", "/m/b.mp3"};
        QTest::newRow("file URL escapes are bytes")
            << QByteArray("file:///m/a%FF%FE.mp3") << false << pl << QStringList{paths::decode("/m/a\xFF\xFE.mp3")};
        // Lines that can name no file are skipped; the rest loads.
        const qsizetype limit = pathLimitBytes();
        // One slash and limit - 2 letters make limit - 1 bytes, the longest path accepted. With a
        // limit of 4096, that is 4095 bytes; the next row adds one slash, reaches 4096 and is
        // skipped.
        const QByteArray longest = "/" + QByteArray(limit - 2, 'x');
        QTest::newRow("a path one byte under the system's limit")
            << (longest + "\r\n/m/a.mp3") << false << pl
            << QStringList{QString::fromLatin1(longest), "/m/a.mp3"};
        QTest::newRow("a path at the system's limit")
            << ("/" + longest + "\r\n/m/a.mp3") << false << pl << QStringList{"/m/a.mp3"};
        // The line is 1 + 99995 + 4 = 100,000 characters long. It is dropped alone, and the items
        // on both sides are kept.
        QTest::newRow("a line of 100,000 characters")
            << ("/m/a.mp3\r\n/" + QByteArray(99995, 'x') + ".mp3\r\n/m/b.mp3") << false << pl << ab;
        // By itself the name is below the limit; "/lists/" adds 7 bytes and takes it to limit + 3.
        // The length therefore has to be checked after joining.
        QTest::newRow("a relative item its folder makes too long")
            << (QByteArray(limit - 4, 'x') + "\r\n/m/a.mp3\r\n/m/b.mp3") << false << pl << ab;
        // An array with an explicit size is needed because a plain C string would end at the NUL
        // inside it; the - 1 leaves out the terminator that the compiler adds.
        static const char withNul[] = "/m/a.mp3\r\n/m/x\0y.mp3\r\n/m/b.mp3";
        QTest::newRow("a NUL byte") << QByteArray(withNul, sizeof withNul - 1) << false << pl << ab;
        QTest::newRow("a megabyte of NUL bytes")
            << ("/m/a.mp3\r\n" + QByteArray(1 << 20, '\0') + "\r\n/m/b.mp3") << false << pl << ab;
        // The NUL only shows once the escape is decoded, so a check of the raw line alone would
        // let it through.
        QTest::newRow("an escaped NUL in a file URL")
            << QByteArray("/m/a.mp3\r\nfile:///m/x%00y.mp3\r\n/m/b.mp3") << false << pl << ab;
        QTest::newRow("a file URL longer than any path")
            << ("/m/a.mp3\r\nfile:///" + QByteArray(limit, 'x') + "\r\n/m/b.mp3") << false << pl << ab;
    }

    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(QString, folder);
        QFETCH(QStringList, expected);
        const auto encoding = utf8 ? m3u::Encoding::Utf8 : m3u::Encoding::System;
        // parse on the whole byte array sets the reference; read must then give the same items
        // from a buffer and from TrickleDevice with steps of 1, 2 and 5, so the result can't
        // depend on the device used.
        QCOMPARE(m3u::parse(bytes, encoding, folder), expected);

        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(m3u::read(buffer, encoding, folder), std::optional<QStringList>(expected));
        for (qint64 step : {1, 2, 5}) {
            TrickleDevice pipe(bytes, step);
            QCOMPARE(m3u::read(pipe, encoding, folder), std::optional<QStringList>(expected));
        }
    }

    void binaryDataDoesNotCrash()
    {
        QByteArray junk;
        // The bytes are computed, not random, so a failure can be repeated. The shifted term
        // changes the sequence from one run of 256 bytes to the next; it starts over after 2048
        // bytes, where both terms have gone through a multiple of 256.
        for (int i = 0; i < 1 << 16; ++i)
            junk.append(char((i * 7919 + (i >> 3)) & 0xFF));
        const QStringList items = m3u::parse(junk, m3u::Encoding::System, QStringLiteral("/x"));
        for (const QString &item : items) {
            // Whatever the input, an item must not contain a line break and must not be blank.
            QVERIFY(!item.contains(u'\r') && !item.contains(u'\n'));
            QVERIFY(!item.trimmed().isEmpty());
        }
    }

    void encodingFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("utf8");
        // The extension decides, in any letter case: m3u8 means UTF-8, m3u the system encoding.
        QTest::newRow("m3u") << "/a/list.m3u" << false;
        QTest::newRow("M3U") << "/a/LIST.M3U" << false;
        QTest::newRow("m3u8") << "/a/list.m3u8" << true;
        QTest::newRow("M3U8") << "/a/LIST.M3U8" << true;
    }

    void encodingFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, utf8);
        QCOMPARE(m3u::encodingFor(name) == m3u::Encoding::Utf8, utf8);
    }

    void serializeWritesOneLinePerItem_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QByteArray>("bytes");
        // An empty list gives an empty file, without a header line.
        QTest::newRow("empty playlist") << QStringList() << QByteArray();
        // The order is kept and so is the repeated item; every line, the last one included, ends
        // in CR LF.
        QTest::newRow("in order, each with CR LF")
            << QStringList{"/m/b.mp3", "/m/a.mp3", "/m/b.mp3"}
            << QByteArray("/m/b.mp3\r\n/m/a.mp3\r\n/m/b.mp3\r\n");
        QTest::newRow("non-ASCII in UTF-8, no byte-order mark")
            << QStringList{QString::fromUtf8("/m/Música/曲.mp3")}
            << QByteArray("/m/M\xC3\xBAsica/\xE6\x9B\xB2.mp3\r\n");
        // The number sign is harmless here because the line starts with a slash, and the percent
        // sign is literal because the line is no URL.
        QTest::newRow("characters URLs would escape are written plainly")
            << QStringList{"/m/#1 100% a b?.mp3"} << QByteArray("/m/#1 100% a b?.mp3\r\n");
        QTest::newRow("other URLs are written as they stand")
            << QStringList{"http://radio.example/live.mp3"}
            << QByteArray("http://radio.example/live.mp3\r\n");
        QTest::newRow("a line break in a name becomes a file URL")
            << QStringList{"/m/a\nb.mp3"} << QByteArray("file:///m/a%0Ab.mp3\r\n");
    }

    void serializeWritesOneLinePerItem()
    {
        QFETCH(QStringList, items);
        QFETCH(QByteArray, bytes);
        // The expected bytes are the same for both encodings because valid UTF-8 reads back
        // unchanged in either.
        QCOMPARE(m3u::serialize(items, m3u::Encoding::System), bytes);
        QCOMPARE(m3u::serialize(items, m3u::Encoding::Utf8), bytes);
    }

    void writtenPlaylistsReadBackIdentical_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("plain") << QStringList{"/music/a.mp3", "/music/b.mp3", "/music/a.mp3"};
        // The last name contains a no-break space, which must survive as part of the name.
        QTest::newRow("non-ASCII")
            << QStringList{QString::fromUtf8("/home/ana/Música/Canción ñ.mp3"),
                           QString::fromUtf8("/音楽/曲.mp3"), QString::fromUtf8("/Музыка/Песня.mp3"),
                           QString::fromUtf8("/m/🎵 ♫.mp3"), QString::fromUtf8("/m/\u00A0nbsp.mp3")};
        // Written plainly, the trailing spaces would be trimmed and the line breaks would split
        // the line. "%20" has to stay three characters, and "/m/x/../y.mp3" must not be cleaned.
        QTest::newRow("names the reader would otherwise change")
            << QStringList{"/m/a\nb.mp3", "/m/a\rb.mp3", "/m/a\r\nb.mp3", "/m/#1.mp3",
                           "/m/trailing  ", "/m/100%.mp3", "/m/a%20b.mp3", "/m/file:x.mp3",
                           "//server/share/a.mp3", "/m/x/../y.mp3", "/m/what?.mp3"};
        // Escaped in a URL, a noncharacter would read back as U+FFFD, and a host lower-cased.
        QTest::newRow("URL form: noncharacters, host-like paths")
            << QStringList{QString::fromUtf8("/m/a\n\U000BFFFF\uFFFE.mp3"), "//SERVER/share/a\n.mp3",
                           QString::fromUtf8("{\uFFFDl\U000BFFFF"), ":name\n/a.mp3"};
        QTest::newRow("items no browser gives, kept all the same")
            << QStringList{"#EXTM3U", "relative/a.mp3", "   ", "\t", "file:///x.mp3",
                           QString::fromUtf8("\uFEFF/m/a.mp3"), "C:\\MUSIC\\A.MP3",
                           "http://radio.example/live.mp3"};
    }

    void writtenPlaylistsReadBackIdentical()
    {
        QFETCH(QStringList, items);
        for (auto encoding : {m3u::Encoding::System, m3u::Encoding::Utf8}) {
            const QByteArray bytes = m3u::serialize(items, encoding);
            // The folder is a trap: a relative item written plainly would come back as
            // "/elsewhere/relative/a.mp3" and fail the comparison.
            QCOMPARE(m3u::parse(bytes, encoding, QStringLiteral("/elsewhere")), items);
        }
    }

    void readFileRefusesWhatIsNoPlaylist()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("list.m3u"));
        // The content is 5 + 2 + 8 = 15 bytes long, the figure that the size limit checks further
        // down depend on.
        QVERIFY(writeBytes(list, "a.mp3\r\n/m/b.mp3"));
        QCOMPARE(m3u::readFile(list),
                 std::optional<QStringList>({dir.filePath(QStringLiteral("a.mp3")), "/m/b.mp3"}));

        QCOMPARE(m3u::readFile(dir.filePath(QStringLiteral("missing.m3u"))), std::nullopt);
        // The name has a playlist's extension, but a folder is refused all the same.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.m3u")));
        QCOMPARE(m3u::readFile(dir.filePath(QStringLiteral("folder.m3u"))), std::nullopt);
        // A device would never end; a pipe would block the open.
        const QString zero = dir.filePath(QStringLiteral("zero.m3u"));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
        QCOMPARE(m3u::readFile(zero), std::nullopt);

        // The size limit: up to it is read, beyond it refused.
        QCOMPARE(m3u::readFile(list, 15).value_or(QStringList()).size(), 2);
        // One byte less than the file's 15 refuses the whole playlist; it is not cut short to the
        // items that would fit.
        QCOMPARE(m3u::readFile(list, 14), std::nullopt);
        const QString huge = dir.filePath(QStringLiteral("huge.m3u"));
        {
            // The block closes the file before it is read. No limit is passed to readFile
            // afterwards, so this checks the default one with a file a single byte over
            // kMaxFileBytes.
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(m3u::kMaxFileBytes + 1)); // sparse: costs no disk
        }
        QCOMPARE(m3u::readFile(huge), std::nullopt);
    }

    void saveWritesAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.m3u"));
        // The old content is longer than the new, so an overwrite that failed to shorten the file
        // would leave a tail and break the comparison.
        QVERIFY(writeBytes(path, "old content that is longer than the new one\r\n"));
        QSaveFile file(path);
        QVERIFY(m3u::save(file, {"/m/a.mp3"}));
        QCOMPARE(fileBytes(path), QByteArray("/m/a.mp3\r\n"));
        // The listing must show the playlist alone, with no temporary file left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.m3u"});

        // Saving through a link replaces the file it points to and keeps the link.
        const QString link = dir.filePath(QStringLiteral("link.m3u"));
        QVERIFY(QFile::link(path, link));
        QSaveFile viaLink(link);
        QVERIFY(m3u::save(viaLink, {"/m/b.mp3"}));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(path), QByteArray("/m/b.mp3\r\n"));
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.m3u"));
        const QByteArray old("/m/old.mp3\r\n");
        QVERIFY(writeBytes(path, old));
        // 1000 items come to 17890 bytes, more than the 16384 of the file's write buffer.
        const QStringList items = manyItems(1000);
        {
            // The block destroys the file object before the checks, so they see the folder after
            // its clean-up.
            FailingSaveFile file(path);
            QVERIFY(!m3u::save(file, items));
            // Shows that some bytes had been written before the failure, so the test covers a save
            // that broke off midway and not one that never began.
            QVERIFY(file.bytesWrittenBeforeFailure > 0);
        }
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.m3u"});
    }
#ifdef Q_OS_UNIX
    // Past the limit a write stops short, as on a full disk. A small save sits in the file's
    // buffer until commit() flushes it; a large one fails in write() itself.
    void fileSizeLimitKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("fits");
        // Against the limit of 4096 bytes used below, 100 items need 1690, 500 need 8890 and 5000
        // need 93890.
        QTest::newRow("small save, under the limit") << 100 << true;
        QTest::newRow("small save, over the limit") << 500 << false;
        QTest::newRow("large save, over the limit") << 5000 << false;
    }
    void fileSizeLimitKeepsTheOldFile()
    {
        QFETCH(int, items);
        QFETCH(bool, fits);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.m3u"));
        const QByteArray old("/m/old 1.mp3\r\n/m/old 2.mp3\r\n");
        QVERIFY(writeBytes(path, old));
        const QStringList list = manyItems(items);
        const QByteArray bytes = m3u::serialize(list, m3u::Encoding::System);
        // Guards the premise of the small rows: if the list outgrew the buffer, the failure would
        // move from commit to write and the two cases would become one.
        if (items < 5000)
            QVERIFY2(bytes.size() < 16 * 1024, "a small save fits in the file's write buffer");
        QCOMPARE(saveInChild(path, list, 4096), std::optional<bool>(fits));
        // A save that reports success must have written every byte, and one that reports failure
        // must have changed none.
        QCOMPARE(fileBytes(path), fits ? bytes : old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.m3u"});
    }

    // A folder that takes no new file holds a file that may be written: it is overwritten in
    // place, and the old bytes come back when the new ones do not fit. As root the save runs as
    // another user, for whom the folder really is read-only.
    void readOnlyFolderWritableFile_data()
    {
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("sizeLimit");
        QTest::addColumn<bool>("saved");
        // The new content is 16 bytes and the old 53, so overwriting in place also has to cut off
        // the old tail.
        QTest::newRow("shorter than the old file") << true << 1 << qint64(-1) << true;
        QTest::newRow("longer than the old file") << true << 500 << qint64(-1) << true;
        // The 8890 new bytes pass the limit of 4096 partway through the overwrite, when old
        // content has already been lost on disk. The save has to put it back.
        QTest::newRow("over the file size limit") << true << 500 << qint64(4096) << false;
        // With neither the folder nor the file writable there is no way to save, and the call has
        // to say so.
        QTest::newRow("the file read-only too") << false << 1 << qint64(-1) << false;
    }
    void readOnlyFolderWritableFile()
    {
        QFETCH(bool, fileWritable);
        QFETCH(int, items);
        QFETCH(qint64, sizeLimit);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/list.m3u");
        const QByteArray old("/m/a rather long old track name 1.mp3\r\n/m/old 2.mp3\r\n");
        QVERIFY(writeBytes(path, old));
        // Root is not held back by permission bits, so the read-only folder would not be read-only
        // for it. Any other user runs the child under its own id, which -1 stands for.
        const int uid = geteuid() == 0 ? 65534 : -1;
        if (uid != -1) {
            // The outer temporary folder changes owner as well, because it is open to its owner
            // alone and the child has to pass through it to reach the file.
            QVERIFY(chown(dir.path().toLocal8Bit(), uid, uid) == 0);
            QVERIFY(chown(folder.toLocal8Bit(), uid, uid) == 0);
            QVERIFY(chown(path.toLocal8Bit(), uid, uid) == 0);
        }
        QVERIFY(QFile::setPermissions(path, fileWritable ? QFile::ReadOwner | QFile::WriteOwner
                                                         : QFile::ReadOwner));
        // Without the write right no entry can be created or renamed in the folder, which rules
        // out the usual temporary file. Read and execute stay, so the file can still be reached
        // and the folder listed.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const QStringList list = manyItems(items);
        QCOMPARE(saveInChild(path, list, sizeLimit, uid), std::optional<bool>(saved));
        QCOMPARE(fileBytes(path), saved ? m3u::serialize(list, m3u::Encoding::System) : old);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"list.m3u"});
        // The folder gets its write right back so that QTemporaryDir can delete the file inside
        // it.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
#endif
};

// Runs the tests under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestM3u)
#include "tst_m3u.moc"
