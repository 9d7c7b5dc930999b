// Tags for the desktop: what the fixtures and hand-made ID3 tags give, that damaged input gives
// nothing worse than empty fields, that reading stays bounded, and the reader thread.

#include "engine/track_tag_reader.h"
#include "engine/track_tags.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <future>

#include <sys/stat.h>

namespace {

// The macro has to expand to a string literal, since QStringLiteral builds its data at compile
// time, so the directory is fixed when the test is built. This constant must stay above kAudio:
// both are set up before main, in the order they stand here, and kAudio needs the path.
const QString kFixtures = QStringLiteral(VARNOLA_AUDIO_FIXTURES);

QString fixture(const char *name)
{
    return kFixtures + QLatin1Char('/') + QLatin1String(name);
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// depends on the content has to check for that itself, as handMadeTags() does.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Goes through the overload that takes bytes in memory, so hand-made tags need no file on disk.
TrackTags tagsOf(const QByteArray &bytes)
{
    return readTrackTags(reinterpret_cast<const unsigned char *>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
}

// Fills the four bytes from the last to the first, taking 7 bits a byte when syncSafe and 8
// otherwise. For 300 that gives 00 00 02 2C sync-safe (2 * 128 + 44) and 00 00 01 2C plain.
// Sync-safe bytes keep their top bit clear, so 28 bits are the most they carry.
QByteArray bigEndian(quint32 n, bool syncSafe)
{
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i) {
        b[i] = char(syncSafe ? n & 0x7f : n & 0xff);
        n >>= syncSafe ? 7 : 8;
    }
    return b;
}

// One ID3v2 text frame: the encoding byte (0 Latin-1, 1 UTF-16 with BOM, 3 UTF-8), then the text.
struct Frame
{
    // Appended up to its NUL, which is not written. Its length has to suit the version passed to
    // id3v2(): three letters for 2.2, four for the others.
    const char *id;
    char encoding;
    // A byte array and not a C string, because the text may hold NULs, as between two artists or
    // in UTF-16.
    QByteArray text;
};

// An ID3v2.2, 2.3 or 2.4 tag holding the frames (2.2 takes three-letter ids).
QByteArray id3v2(int version, const QList<Frame> &frames)
{
    QByteArray body;
    for (const Frame &f : frames) {
        // The encoding byte is part of the payload and counts in the frame size: "Duet" gives a
        // size of 5.
        const QByteArray payload = f.encoding + f.text;
        body += f.id;
        if (version == 2) {
            // A 2.2 frame header is six bytes, the id and a three-byte size with no flags, so the
            // top byte of the four is dropped.
            body += bigEndian(quint32(payload.size()), false).right(3);
        } else {
            // Version 2.4 made frame sizes sync-safe while 2.3 keeps plain ones. The two differ
            // from 128 bytes on: a payload of 256 is 00 00 02 00 in 2.4 and 00 00 01 00 in 2.3.
            body += bigEndian(quint32(payload.size()), version == 4);
            body += QByteArray(2, '\0');
        }
        body += payload;
    }
    // The ten-byte header: the mark, version, revision, flags and a size that is sync-safe in each
    // version and leaves out the header itself.
    return QByteArray("ID3") + char(version) + '\0' + '\0' + bigEndian(quint32(body.size()), true) + body;
}

// Cuts the text to the width, then pads what is left. "Song" in 30 bytes gets 26 pad bytes; a text
// of 30 or more gets none, as qMin keeps the count from going below zero.
QByteArray field(const QByteArray &text, int width, char pad)
{
    return text.left(width) + QByteArray(width - qMin(width, int(text.size())), pad);
}

// The 128-byte ID3v1 tag at a file's end.
QByteArray id3v1(const QByteArray &title, const QByteArray &artist, const QByteArray &album, char pad = '\0')
{
    // Adds up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. Readers find this tag by its distance
    // from the end of the file, so the sum must not change.
    return "TAG" + field(title, 30, pad) + field(artist, 30, pad) + field(album, 30, pad)
           + field("2024", 4, pad) + field({}, 30, '\0') + char(12);
}

QByteArray utf16(const QString &text)
{
    // The length is given because the mark is raw bytes, not text. QString::size() counts 16-bit
    // units, hence the doubling below; a character outside the basic plane is two units and so
    // four bytes.
    QByteArray b("\xff\xfe", 2);
    b.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return b;
}

// Title, album, then the artists, to compare in one go.
QStringList textOf(const TrackTags &tags)
{
    // Title and album keep their places even when empty, and the artists, whose number varies,
    // come last. The expected lists are put together in the same order.
    QStringList text{QString::fromStdString(tags.title), QString::fromStdString(tags.album)};
    for (const std::string &artist : tags.artists)
        text << QString::fromStdString(artist);
    return text;
}

// Read once, before main, and shared by the tests that wrap tags around real audio. It stays empty
// if the fixture cannot be read.
const QByteArray kAudio = readFile(fixture("stereo_48k_notag.mp3"));

} // namespace

class TestTrackTags : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<QString>("album");
        QTest::addColumn<double>("seconds");
        // Both tags are present here; the rows without tags expect empty text but still a length,
        // which comes from the audio.
        QTest::newRow("ID3v2 and ID3v1") << "tagged_id3v2_id3v1.mp3" << "Tagged tone" << QStringList{"Varnola tests"}
                                         << "Fixtures" << 1.0;
        QTest::newRow("no tag, no LAME header") << "stereo_48k_notag.mp3" << "" << QStringList{} << "" << 0.5;
        QTest::newRow("no tag") << "stereo_44k_cbr.mp3" << "" << QStringList{} << "" << 2.0;
        QTest::newRow("garbage in the middle") << "damaged_middle.mp3" << "" << QStringList{} << "" << 2.0;
        // Cut short: the length still comes from the LAME header.
        QTest::newRow("truncated") << "truncated.mp3" << "" << QStringList{} << "" << 1.5;
        // Not MPEG audio, or nothing at all: no tags and no length.
        QTest::newRow("random bytes") << "random_bytes.mp3" << "" << QStringList{} << "" << 0.0;
        QTest::newRow("empty") << "empty.mp3" << "" << QStringList{} << "" << 0.0;
        QTest::newRow("WAV under an mp3 name") << "wave_named.mp3" << "" << QStringList{} << "" << 0.0;
        QTest::newRow("missing") << "no such file.mp3" << "" << QStringList{} << "" << 0.0;
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QStringList, artists);
        QFETCH(QString, album);
        QFETCH(double, seconds);
        // The path goes in as the bytes the file system uses, hence encodeName. The fixture names
        // pass through QLatin1String in fixture(), so they have to be plain ASCII.
        const TrackTags tags = readTrackTags(QFile::encodeName(fixture(file.toUtf8().constData())).toStdString());
        QCOMPARE(textOf(tags), QStringList({title, album}) + artists);
        // The tolerance lets the length be off by one MPEG frame but not by two: 1152 samples at
        // 44.1 kHz last about 0.026 s. The message carries the length found, which QVERIFY2 would
        // not print by itself.
        QVERIFY2(qAbs(tags.seconds - seconds) < 0.03, qPrintable(QString::number(tags.seconds)));
    }

    void handMadeTags_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<QString>("album");

        // The 26 spaces after "Song" are padding and must not end up in the title.
        QTest::newRow("ID3v1 padded with spaces")
            << QByteArray() << id3v1("Song", "Band", "Record", ' ') << "Song" << QStringList{"Band"} << "Record";
        // The title fills its field, so the byte after it is the artist's "B". Reading has to stop
        // at the field's width and not look for a NUL.
        QTest::newRow("ID3v1 of 30 characters, no end byte")
            << QByteArray() << id3v1(QByteArray(30, 'x'), "B", "R") << QString(30, 'x') << QStringList{"B"} << "R";
        // E9 followed by a space is not UTF-8, which selects Windows-1252. The bytes 80, 93 and 94
        // tell that code page from Latin-1, where they are control characters.
        QTest::newRow("ID3v1 in Windows-1252")
            << QByteArray() << id3v1("Caf\xe9 \x80", "Mot\xf6rhead", "\x93Quoted\x94") << "Café €"
            << QStringList{"Motörhead"} << "“Quoted”";
        // C3 B1 is valid UTF-8, so it is read as "ñ" and not as the two Windows-1252 characters
        // "Ã±".
        QTest::newRow("ID3v1 in UTF-8") << QByteArray() << id3v1("A\xc3\xb1il", "", "") << "Añil" << QStringList{}
                                        << "";
        // The encoding belongs to the frame and not to the tag, so one tag may mix them.
        QTest::newRow("ID3v2.3 in UTF-16 and Latin-1")
            << id3v2(3, {{"TIT2", 1, utf16(QStringLiteral("Ütf ♫"))}, {"TPE1", 0, "Mot\xf6rhead"}, {"TALB", 0, "LP"}})
            << QByteArray() << "Ütf ♫" << QStringList{"Motörhead"} << "LP";
        // A NUL separates the values of a 2.4 text frame. The explicit 7 (3 + 1 + 3) keeps "Bob",
        // which a plain C string would lose.
        QTest::newRow("ID3v2.4, several artists")
            << id3v2(4, {{"TIT2", 3, "Duet"}, {"TPE1", 3, QByteArray("Ann\0Bob", 7)}}) << QByteArray() << "Duet"
            << QStringList{"Ann", "Bob"} << "";
        QTest::newRow("ID3v2.2") << id3v2(2, {{"TT2", 0, "Old"}, {"TP1", 0, "Tagger"}, {"TAL", 0, "Disc"}})
                                 << QByteArray() << "Old" << QStringList{"Tagger"} << "Disc";
        // The declared encoding is not believed when the bytes contradict it: E9 followed by "j"
        // is not UTF-8, so the text is read as Windows-1252.
        QTest::newRow("ID3v2 says UTF-8 but holds Latin-1")
            << id3v2(4, {{"TIT2", 3, "D\xe9j\xe0"}}) << QByteArray() << "Déjà" << QStringList{} << "";
        // The two tags are merged field by field: the title of the ID3v2 tag wins, and the ID3v1
        // tag fills in the artist and album that it lacks.
        QTest::newRow("each missing field from ID3v1")
            << id3v2(3, {{"TIT2", 0, "From v2"}}) << id3v1("From v1", "Artist v1", "Album v1") << "From v2"
            << QStringList{"Artist v1"} << "Album v1";
        // The TIT2 frame exists but holds just its encoding byte. That counts as missing, while
        // the artist still comes from the ID3v2 tag.
        QTest::newRow("empty ID3v2 field falls back too")
            << id3v2(3, {{"TIT2", 0, ""}, {"TPE1", 0, "Band"}}) << id3v1("Title v1", "", "") << "Title v1"
            << QStringList{"Band"} << "";
        // Damage: a frame longer than its tag, a tag longer than the file.
        QTest::newRow("frame overruns its tag")
            << QByteArray("ID3\x03\0\0\0\0\0\x14", 10) + QByteArray("TIT2\0\0\x10\0\0\0\0Broken", 17)
                   + QByteArray(3, '\0')
            << id3v1("Kept", "", "") << "Kept"
            << QStringList{} << "";
        // (The audio after the lying tag plays, so the ID3v1 tag at its end counts.)
        QTest::newRow("tag claims 256 MiB") << QByteArray("ID3\x04\0\0\x7f\x7f\x7f\x7fTIT2", 14) << id3v1("T", "", "")
                                            << "T" << QStringList{} << "";
        // The frame is well formed, but under a version number the reader does not know it must
        // not be taken as a title.
        QTest::newRow("unknown version") << id3v2(9, {{"TIT2", 0, "X"}}) << QByteArray() << "" << QStringList{} << "";
    }
    void handMadeTags()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        QFETCH(QString, title);
        QFETCH(QStringList, artists);
        QFETCH(QString, album);
        // Without this, a fixture that could not be read would show up as puzzling failures of
        // single rows.
        QVERIFY(!kAudio.isEmpty());
        // Lays the bytes out as in a real file: ID3v2 before the audio, ID3v1 as the very last 128
        // bytes.
        const TrackTags tags = tagsOf(head + kAudio + tail);
        QCOMPARE(textOf(tags), QStringList({title, album}) + artists);
    }

    void tagText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Song 1") << true << "Song 1";
        QTest::newRow("two, three, four bytes") << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5") << true
                                               << QString::fromUtf8("é€🎵");
        QTest::newRow("largest code point") << QByteArray("\xf4\x8f\xbf\xbf") << true << QString::fromUcs4(U"\U0010FFFF");
        // Not UTF-8: read as Windows-1252, byte by byte.
        QTest::newRow("Windows-1252") << QByteArray("\x80 \x93x\x94 \xe9") << false << "€ “x” é";
        QTest::newRow("unassigned in Windows-1252") << QByteArray("\x81\x9d") << false << "\ufffd\ufffd";
        // C0 AF would spell "/" (2F) in two bytes where one is enough. UTF-8 forbids that, so each
        // byte is read as a character of its own.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << false << "À¯";
        QTest::newRow("overlong, three bytes") << QByteArray("\xe0\x80\xaf") << false << "à€¯";
        // These bytes would spell U+D800, half of a surrogate pair, which is not a character. A0
        // becomes a no-break space.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << "í\u00a0€";
        // Would be 110000 hex, one past the largest code point in the row above that is valid. 90
        // is unassigned in Windows-1252 and becomes U+FFFD.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << "ô\ufffd€€";
        // C3 announces a second byte that is not there. The whole text then falls back, and "ab"
        // reads the same either way.
        QTest::newRow("cut short") << QByteArray("ab\xc3") << false << "abÃ";
        QTest::newRow("lone continuation byte") << QByteArray("\xa9") << false << "©";
        QTest::newRow("F5 lead byte") << QByteArray("\xf5\x80\x80\x80") << false << "õ€€€";
    }
    void tagText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(QString, text);
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        QCOMPARE(isValidUtf8(view), utf8);
        const std::string converted = tagTextToUtf8(view);
        QCOMPARE(QString::fromStdString(converted), text);
        // Checked for each row, so the converted text is valid UTF-8 also where the input was not.
        QVERIFY(isValidUtf8(converted));
    }

    // Whatever bytes a tag holds, what comes out is UTF-8 a D-Bus string can carry.
    void textIsAlwaysUtf8()
    {
        // Holds the bytes 1 to 255 once each. NUL is left out because it would end or split the
        // text.
        QByteArray junk;
        for (int i = 1; i < 256; ++i)
            junk += char(i);
        // Three ways to be wrong or odd: high bytes as Latin-1, bytes that are not UTF-8 declared
        // as such, and UTF-16 with no byte order mark and an odd length of 255.
        for (const QByteArray &head : {id3v2(3, {{"TIT2", 0, junk.left(200)}}), id3v2(4, {{"TIT2", 3, junk}}),
                                       id3v2(3, {{"TIT2", 1, junk}})}) {
            // The heads hold a title and nothing more, so artist and album come from these ID3v1
            // slices, which hold the byte values 131 to 160 and 201 to 230.
            const TrackTags tags = tagsOf(head + kAudio + id3v1(junk.mid(100, 30), junk.mid(130, 30), junk.mid(200, 30)));
            for (const std::string &s : {tags.title, tags.album, tags.artists.empty() ? std::string() : tags.artists[0]}) {
                const QByteArray bytes = QByteArray::fromStdString(s);
                // An invalid sequence would turn into U+FFFD in the QString and come back as other
                // bytes, so equality proves the text valid without relying on isValidUtf8().
                QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
            }
        }
    }

    // Large files are read at their start and end only, and a tag header claiming libmpg123's
    // largest size is not taken at its word.
    void readingIsBounded_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("title");
        // The zeros that follow push the ID3v1 tag away from the end of the file, so the title has
        // to come from the ID3v2 tag at the start.
        QTest::newRow("1 GiB after the audio") << readFile(fixture("tagged_id3v2_id3v1.mp3")) << (qint64(1) << 30)
                                               << "Tagged tone";
        // Four 7F bytes are the largest sync-safe size, 268435455. The file is larger than that,
        // so comparing the claim with the file size would not expose it.
        QTest::newRow("tag claims 256 MiB of 300 MiB")
            << QByteArray("ID3\x04\0\0\x7f\x7f\x7f\x7f", 10) + kAudio << (qint64(300) << 20) << "";
    }
    void readingIsBounded()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(QString, title);
        // Takes the count of bytes the process has read from the kernel's own figures, or -1 where
        // there are none. It covers the whole process, not one thread or file.
        const auto bytesRead = [] {
            QFile f(QStringLiteral("/proc/self/io"));
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray &line : f.readAll().split('\n'))
                    if (line.startsWith("rchar:"))
                        return line.mid(6).trimmed().toLongLong();
            return -1LL;
        };
        if (bytesRead() < 0)
            QSKIP("no /proc/self/io");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.mp3"));
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(head);
        QVERIFY(big.resize(size)); // sparse: zeros up to the size
        // Closing writes out what QFile still buffers, so the reader finds the head on disk.
        big.close();
        const qint64 before = bytesRead();
        const TrackTags tags = readTrackTags(QFile::encodeName(path).toStdString());
        // The difference also holds the reading of the counter itself, which is a trifle beside
        // the 4 MiB limit.
        const qint64 read = bytesRead() - before;
        QCOMPARE(QString::fromStdString(tags.title), title);
        QVERIFY2(read < 4 * 1024 * 1024, qPrintable(QString::number(read)));
    }

    // Opening a pipe for reading normally blocks until somebody writes to it. Nobody does here, so
    // a plain open would hang the test.
    void fifoIsNotWaitedOn()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("pipe.mp3")));
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        QVERIFY(readTrackTags(path.toStdString()) == TrackTags{});
    }

    void readerReportsOnItsOwnThread()
    {
        TrackTagReader reader;
        QThread *readerThread = nullptr;
        connect(&reader, &TrackTagReader::tagsRead, this, [&] { readerThread = QThread::currentThread(); });
        QSignalSpy spy(&reader, &TrackTagReader::tagsRead);
        const QString path = fixture("tagged_id3v2_id3v1.mp3");
        reader.read(path);
        // Runs the event loop until the signal comes or ten seconds pass. The spy was set up
        // before the request, so even a quick answer is counted.
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), path);
        const auto tags = spy.at(0).at(1).value<TrackTags>();
        QCOMPARE(tags.title, std::string("Tagged tone"));
        QCOMPARE(tags.album, std::string("Fixtures"));
        QCOMPARE(readerThread, QThread::currentThread());

        // The reader goes on after a file it could not read.
        reader.read(fixture("random_bytes.mp3"));
        QVERIFY(spy.wait(10000));
        QVERIFY(spy.at(1).at(1).value<TrackTags>() == TrackTags{});
    }

    // Requests made in a row end with the newest one answered last; none is answered twice.
    void newestRequestIsAnsweredLast()
    {
        TrackTagReader reader;
        QStringList answered;
        connect(&reader, &TrackTagReader::tagsRead, this, [&](const QString &path) { answered << path; });
        const QStringList paths{fixture("stereo_44k_cbr.mp3"), fixture("damaged_middle.mp3"),
                                fixture("tagged_id3v2_id3v1.mp3")};
        for (const QString &p : paths)
            reader.read(p);
        // The earlier requests may be answered or dropped; the test asks just that the last one is
        // answered and comes last.
        QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty() && answered.last() == paths.last(), 10000);
        QTest::qWait(100);
        QCOMPARE(answered.last(), paths.last());
        // Returns how many entries it removed, so zero means no path was answered twice. That
        // works because the three paths differ.
        QCOMPARE(answered.removeDuplicates(), 0);
    }

    // A reader that goes while a read is under way drops its answer unheard.
    void readerGoneBeforeItsAnswer()
    {
        // Two signals between the threads: the hook reports through the first that the read has
        // begun, then waits on the second. They live outside the block so that they outlast the
        // reader.
        std::promise<void> enteredPromise;
        std::future<void> entered = enteredPromise.get_future();
        std::promise<void> releasePromise;
        const std::shared_future<void> release = releasePromise.get_future().share();
        bool answered = false;
        {
            // Setting the promise a second time would throw, so this hook suits a reader that gets
            // a single request.
            TrackTagReader reader(nullptr, [&](const QString &) {
                enteredPromise.set_value();
                release.wait();
            });
            connect(&reader, &TrackTagReader::tagsRead, this, [&] { answered = true; });
            reader.read(fixture("tagged_id3v2_id3v1.mp3"));
            // The read has begun: the request is no longer one the reader can drop.
            QCOMPARE(entered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
            // Must come before the end of the block: a destructor that waits for the read would
            // otherwise never return.
            releasePromise.set_value();
        }
        // Keeps the event loop turning, so that an answer already queued would still be delivered
        // and noticed.
        QTest::qWait(200);
        QVERIFY(!answered);
    }
};

QTEST_GUILESS_MAIN(TestTrackTags)
#include "tst_track_tags.moc"
