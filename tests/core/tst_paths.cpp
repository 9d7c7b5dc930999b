/*
 * Checks that file names survive as exact bytes on their way through QString, even when they are
 * not valid UTF-8. Decoding turns each byte that fits no valid sequence into a lone low surrogate,
 * U+DC00 plus the byte, and encoding turns it back. The tests start with the conversion alone, go
 * on to real files and folders made with POSIX calls, and end with file URLs, whose percent
 * escapes stand for bytes as well.
 */
#include "core/paths/paths.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Builds a string unit by unit, because a lone surrogate cannot be written in a string literal and
// fromUtf8 would replace it.
QString escaped(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}
} // namespace

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    // Each row must hold in both directions: bytes decode to text, and text encodes to the same
    // bytes. The last column tells whether the bytes were valid UTF-8 throughout.
    void decodeAndEncode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("utf8");

        QTest::newRow("ASCII") << QByteArray("/m/a b.mp3") << "/m/a b.mp3" << true;
        QTest::newRow("empty") << QByteArray() << "" << true;
        QTest::newRow("UTF-8 of every length")
            << QByteArray("/m/\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5.mp3") << QString::fromUtf8("/m/é曲🎵.mp3")
            << true;
        // The expected text is built from units because fromUtf8 drops a leading mark. If decoding
        // dropped it too, encoding could not give the three bytes back.
        QTest::newRow("a leading byte-order mark is a character of the name")
            << QByteArray("\xEF\xBB\xBFx") << escaped({0xFEFF, u'x'}) << true;
        // EF BF BE is U+FFFE and EF BF BD is U+FFFD. A U+FFFD that is really in the name must not
        // be taken for a decoding failure.
        QTest::newRow("noncharacters and U+FFFD itself are valid")
            << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBD") << escaped({0xFFFE, 0xFFFD}) << true;
        QTest::newRow("bytes that start no sequence")
            << QByteArray("song\xFF\xFE.mp3") << QStringLiteral("song") + escaped({0xDCFF, 0xDCFE}) + ".mp3"
            << false;
        QTest::newRow("Latin-1") << QByteArray("Canci\xF3n") << QStringLiteral("Canci") + escaped({0xDCF3}) + "n"
                                 << false;
        // E6 announces three bytes but only two are there. Each gets its own escape, and the slash
        // after them must remain a separator.
        QTest::newRow("sequence cut short, then ASCII")
            << QByteArray("\xE6\x9B/") << escaped({0xDCE6, 0xDC9B, u'/'}) << false;
        QTest::newRow("sequence cut short at the end") << QByteArray("a\xF0\x9F\x8E") << escaped({u'a', 0xDCF0, 0xDC9F, 0xDC8E})
                                                       << false;
        // Read loosely, C0 AF would give a slash, which encodes as the single byte 2F, so the name
        // would change.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << escaped({0xDCC0, 0xDCAF}) << false;
        // Read loosely, this is D800, a lone surrogate that encoding could not turn back into
        // these three bytes.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << escaped({0xDCED, 0xDCA0, 0xDC80}) << false;
        // The four bytes would give 110000 hex, one past the last code point, so each is escaped
        // by itself.
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << escaped({0xDCF4, 0xDC90, 0xDC80, 0xDC80}) << false;
        QTest::newRow("valid and invalid side by side")
            << QByteArray("\xC3\xA9\xE9\xF0\x90\x80\x80") // U+10000 is D800 DC00, no escape
            << escaped({0x00E9, 0xDCE9, 0xD800, 0xDC00}) << false;
    }

    void decodeAndEncode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, utf8);
        // Starts as the opposite of the expected value, so the test fails if decode leaves the
        // flag unset.
        bool wasUtf8 = !utf8;
        QCOMPARE(paths::decode(bytes, &wasUtf8), text);
        QCOMPARE(wasUtf8, utf8);
        QCOMPARE(paths::hasEscapes(text), !utf8);
        QCOMPARE(paths::encode(text), bytes);
        // The existing content must stay in front, which shows that appendEncoded adds to the
        // array and does not replace it.
        QByteArray out("prefix ");
        paths::appendEncoded(out, text);
        QCOMPARE(out, "prefix " + bytes);
    }

    void everyByteSurvivesTheRoundTrip()
    {
        // The data starts with a NUL, so a conversion that stopped at a terminator would lose
        // everything.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // Each byte from 80 up is followed by an ASCII byte, such as C3 by 3C. The first must be
        // escaped without swallowing the second.
        for (int b = 0; b < 256; ++b) // and every pair, which covers every cut-short sequence
            all.append(char(b)).append(char(255 - b));
        QCOMPARE(paths::encode(paths::decode(all)), all);
    }

    void displayShowsReplacementCharacters()
    {
        // The literal is split after FE because a hex escape takes in every hex digit that
        // follows, and the F of "Folder" is one.
        const QString name = paths::decode("Bad\xFF\xFE" "Folder/\xC3\xA9");
        QCOMPARE(paths::display(name), QString::fromUtf8("Bad\uFFFD\uFFFDFolder/é"));
        QCOMPARE(paths::display(QStringLiteral("/m/plain.mp3")), QStringLiteral("/m/plain.mp3"));
        // A surrogate pair whose low half falls in the escapes' range is a character, not bytes.
        const QString pair = QString::fromUtf8("\xF0\x90\x82\x80"); // U+10080: D800 DC80
        QCOMPARE(paths::display(pair), pair);
        QCOMPARE(paths::encode(pair), QByteArray("\xF0\x90\x82\x80"));
        // A lone surrogate that is no escape comes from no name; it is written as U+FFFD.
        QCOMPARE(paths::encode(escaped({u'a', 0xD800, u'b'})), QByteArray("a\xEF\xBF\xBD" "b"));
    }

    void theSystemSeesTheExactBytes()
    {
        // Declared before the guard, so it is destroyed after it: the guard deletes the oddly
        // named entries before QTemporaryDir does its own cleaning up. The guard also runs when a
        // failed check returns early.
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path());
        // QTemporaryDir cannot remove what Qt cannot list.
        const auto removeAll = qScopeGuard([&] {
            // With an error code, remove_all reports file system errors without throwing. An
            // exception leaving the guard's destructor would end the program.
            std::error_code ec;
            std::filesystem::remove_all(base.toStdString(), ec);
        });
        const QByteArray bytes = base + "/song\xFF\xFE.mp3";
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "abc", 3), 3);
        ::close(fd);

        const QString path = paths::decode(bytes);
        QVERIFY(paths::exists(path));
        // The display form holds U+FFFD, which encodes as EF BF BD and so names a different file.
        QVERIFY(!paths::exists(paths::display(path))); // what Qt's conversion would have asked for
        // A system call would stop reading at the NUL and find the existing file, so such a path
        // has to be refused beforehand.
        QVERIFY(!paths::exists(path + QChar(0) + "x"));
        QFile file;
        QVERIFY(paths::openForReading(file, path));
        QCOMPARE(file.readAll(), QByteArray("abc"));
        QVERIFY(!paths::openForReading(file, path + "x"));

        const QString before = QDir::currentPath();
        const QByteArray folder = base + "/Bad\xFF\xFE" "Folder";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QCOMPARE(::chdir(folder.constData()), 0);
        const QString cwd = paths::currentPath();
        // The working directory belongs to the whole process, so it is put back before the
        // comparison, which returns from the test if it fails.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(paths::encode(cwd), folder);
    }

    void fileUrls_data()
    {
        QTest::addColumn<QByteArray>("url");
        // An empty value means a file URL that gives no usable path, which differs from no file
        // URL at all.
        QTest::addColumn<QByteArray>("path"); // bytes; "-" for no file URL at all
        QTest::newRow("file:///") << QByteArray("file:///m/a%20b.mp3") << QByteArray("/m/a b.mp3");
        QTest::newRow("scheme in capitals") << QByteArray("FILE:///m/a.mp3") << QByteArray("/m/a.mp3");
        QTest::newRow("localhost") << QByteArray("file://localhost/m/a.mp3") << QByteArray("/m/a.mp3");
        QTest::newRow("LOCALHOST") << QByteArray("file://LocalHost/m/a.mp3") << QByteArray("/m/a.mp3");
        QTest::newRow("no authority") << QByteArray("file:/m/a.mp3") << QByteArray("/m/a.mp3");
        // An escaped %23 is a "#" in the name, while a bare "#" starts the fragment and is cut
        // off, as a later row shows.
        QTest::newRow("relative") << QByteArray("file:sub/a%23.mp3") << QByteArray("sub/a#.mp3");
        // A host other than localhost is kept as the start of the path, after two slashes.
        QTest::newRow("another host") << QByteArray("file://server/share/a.mp3")
                                      << QByteArray("//server/share/a.mp3");
        QTest::newRow("escapes are bytes") << QByteArray("file:///m/song%FF%FE.mp3%C3%A9")
                                           << QByteArray("/m/song\xFF\xFE.mp3\xC3\xA9");
        QTest::newRow("query and fragment are no part of the name")
            << QByteArray("file:///m/a.mp3?x=1#t") << QByteArray("/m/a.mp3");
        QTest::newRow("a NUL names nothing") << QByteArray("file:///m/a%00b.mp3") << QByteArray();
        QTest::newRow("no path") << QByteArray("file://localhost") << QByteArray();
        QTest::newRow("other scheme") << QByteArray("http://x/a.mp3") << QByteArray("-");
        QTest::newRow("too short") << QByteArray("file") << QByteArray("-");
    }

    void fileUrls()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, path);
        const std::optional<QString> got = paths::pathFromFileUrl(url);
        if (path == "-") {
            QCOMPARE(got, std::nullopt);
            return;
        }
        // Must come before got is dereferenced; a failed check returns from the test.
        QVERIFY(got.has_value());
        QCOMPARE(paths::encode(*got), path);
    }

    // Escaping works on the encoded bytes, so é becomes %C3%A9 and the lone byte FF becomes %FF.
    // Parsing the URL must then give the same string back.
    void fileUrlEscapesEveryByteButTheSafeOnes()
    {
        const QString path = paths::decode("/m/a b#%?\xC3\xA9\xFF~_-.mp3");
        const QByteArray url = paths::fileUrl(path);
        QCOMPARE(url, QByteArray("file:///m/a%20b%23%25%3F%C3%A9%FF~_-.mp3"));
        QCOMPARE(paths::pathFromFileUrl(url), std::optional<QString>(path));
    }
};

// Creates a QCoreApplication but no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
