// The engine's pieces on their own: the ring between decoder and device, the gain, the decoder.

#include "engine/audio_ring.h"
#include "engine/mp3_decoder.h"
#include "engine/pcm_gain.h"
#include "engine/wake_signal.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// Tests the parts that carry sound from an MP3 source towards the device one at a time, without
// opening a device. The ring is fed a running counter and must hand it back in order, and the gain
// functions are checked against tables of worked values. For the decoder, a full decode through
// decodeAll() is the yardstick: later decodes from memory, after a seek or behind a tag are
// compared with it. Functions ending in _data fill the rows that Qt Test then runs through the
// function of the same name.
const QString kFixtures = QStringLiteral(VARNOLA_AUDIO_FIXTURES);

// The decoder takes a path as bytes, so the name is encoded as the file system wants it.
std::string fixture(const char *name)
{
    return QFile::encodeName(kFixtures + QLatin1Char('/') + QLatin1String(name)).toStdString();
}

// Reads from the decoder's present position, not from the start, so after a seek it gives the rest
// of the stream. It leaves the decoder at its end: a second call needs a seek first.
std::vector<std::int16_t> decodeAll(Mp3Decoder &decoder)
{
    std::vector<std::int16_t> all;
    // Room for 3000 frames of two channels; a mono stream fills at most the first half.
    std::vector<std::int16_t> buffer(3000 * 2);
    // read() counts frames while the vector counts samples: 3000 stereo frames append 6000 values,
    // 3000 mono frames 3000. Zero ends the loop, and a decoder that failed to open gives zero too,
    // so callers check the size as well.
    while (const std::size_t n = decoder.read(buffer.data(), 3000))
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n) * decoder.channels());
    return all;
}

// Whether got is expected from sample `from` on, within one step of rounding (a seek may decode
// with a different filter phase).
bool decodeMatches(const std::vector<std::int16_t> &got, const std::vector<std::int16_t> &expected,
                    std::size_t from)
{
    // `from` counts samples, not frames, and must not exceed expected.size(), as the subtraction
    // is unsigned. With 176400 samples expected and from = 100000, got must hold 76400.
    if (got.size() != expected.size() - from) {
        qWarning("%zu samples, %zu expected", got.size(), expected.size() - from);
        return false;
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        // A `from` above 0 stands for a decode after a seek and allows a difference of 1; from the
        // start the samples must be identical.
        if (std::abs(got[i] - expected[from + i]) > (from > 0 ? 1 : 0)) {
            qWarning("sample %zu: %d, %d expected", from + i, got[i], expected[from + i]);
            return false;
        }
    }
    return true;
}

// A file that cannot be opened gives an empty array, not an error, so a missing fixture shows up
// later as a failed open or a wrong size.
QByteArray readFile(const std::string &path)
{
    QFile f(QFile::decodeName(path.c_str()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ID3v2.3 tag of a title, 3000 bytes of private data (a picture's bytes would do: many 0xFF)
// and 500 bytes of padding, whose header claims `claimed` bytes after itself.
QByteArray id3v2Claiming(quint32 claimed)
{
    // Builds one ID3v2.3 frame: the four-letter name, the body's size as a plain big-endian
    // number, two zero flag bytes and the body. A body of 11 bytes gets the size 00 00 00 0b.
    const auto frame = [](const char *id, const QByteArray &body) {
        QByteArray f(id);
        for (int shift = 24; shift >= 0; shift -= 8)
            f.append(char((body.size() >> shift) & 0xff));
        return f + QByteArray(2, '\0') + body;
    };
    // The fixed seed gives the same bytes on each call, so a failure can be repeated.
    QRandomGenerator rng(25);
    QByteArray priv("varnola@test");
    priv.append('\0');
    // An MPEG frame header starts with 0xff, so these bytes offer a search for audio many false
    // starts.
    for (int i = 0; i < 3000; ++i)
        priv.append(char(rng.bounded(3) == 0 ? 0xff : rng.bounded(256)));
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop.
    QByteArray tag("ID3\x03\x00\x00", 6);
    // The tag's own size, unlike a frame's, has seven bits to a byte: 3200 is 25 * 128 and becomes
    // 00 00 19 00. Four such bytes reach 268435455, so the 200 MB claim still fits.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.append(char((claimed >> shift) & 0x7f));
    // The 11 bytes of the title are the encoding byte, nine letters and the literal's closing
    // zero.
    return tag + frame("TIT2", QByteArray("\0Lying tag", 11)) + frame("PRIV", priv) + QByteArray(500, '\0');
}

} // namespace

class TestEngineParts : public QObject
{
    Q_OBJECT

private slots:
    void ringKeepsOrderAcrossTheWrap_data()
    {
        // 7 and 5 share no factor with the 16 frames of the ring, so the wrap falls at changing
        // places; reads of 11 after writes of 3 ask for more than is there.
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("writeStep");
        QTest::addColumn<int>("readStep");
        QTest::newRow("mono, uneven steps") << 1 << 7 << 5;
        QTest::newRow("stereo, reads larger than writes") << 2 << 3 << 11;
        QTest::newRow("stereo, whole ring at once") << 2 << 16 << 16;
    }
    void ringKeepsOrderAcrossTheWrap()
    {
        QFETCH(int, channels);
        QFETCH(int, writeStep);
        QFETCH(int, readStep);
        AudioRing ring;
        ring.reset(16, channels);
        const auto ch = static_cast<std::size_t>(channels);
        // Samples are numbered in sequence, so one that is lost, doubled or swapped fails at the
        // next comparison. At most 50 rounds of 32 samples are written, far below the limit of 16
        // bits.
        std::int16_t next = 0;
        std::int16_t expected = 0;
        std::vector<std::int16_t> out(static_cast<std::size_t>(readStep) * ch);
        for (int round = 0; round < 50; ++round) {
            std::size_t area = 0;
            std::int16_t *p = ring.writeArea(&area);
            QVERIFY(area <= ring.space());
            // The area offered may be smaller than the free space, so a write takes the lesser of
            // area and step, which is 0 when the ring is full.
            const std::size_t n = std::min<std::size_t>(area, static_cast<std::size_t>(writeStep));
            for (std::size_t i = 0; i < n * ch; ++i)
                p[i] = next++;
            ring.commit(n);
            // Frames held and frames free add up to the full 16: no place is kept back to tell
            // full from empty.
            QCOMPARE(ring.available() + ring.space(), std::size_t(16));
            const std::size_t got = ring.read(out.data(), static_cast<std::size_t>(readStep));
            for (std::size_t i = 0; i < got * ch; ++i)
                QCOMPARE(out[i], expected++);
        }
        // Without this, a ring that never delivered a sample would pass the loop.
        QVERIFY(expected > 100);
    }

    // A ring that has wrapped takes the shape of the next track or output (fewer frames, more,
    // other channels): everything written after reset() comes out in order, nothing from before.
    void ringTakesANewShapeAfterUse_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("channels");
        QTest::newRow("smaller, mono") << 5 << 1;
        QTest::newRow("larger, stereo") << 40 << 2;
        QTest::newRow("same frames, mono") << 16 << 1;
    }
    void ringTakesANewShapeAfterUse()
    {
        QFETCH(int, capacity);
        QFETCH(int, channels);
        AudioRing ring;
        ring.reset(16, 2);
        std::vector<std::int16_t> out(200);
        for (int round = 0; round < 7; ++round) { // 7 x 11 frames: wrapped, 5 left in the ring
            std::size_t area = 0;
            std::int16_t *p = ring.writeArea(&area);
            std::fill_n(p, std::min<std::size_t>(area, 11) * 2, std::int16_t(-1));
            ring.commit(std::min<std::size_t>(area, 11));
            ring.read(out.data(), 6);
        }
        QVERIFY(ring.available() > 0);
        ring.reset(static_cast<std::size_t>(capacity), channels);
        QCOMPARE(ring.capacity(), std::size_t(capacity));
        QCOMPARE(ring.channels(), channels);
        QCOMPARE(ring.available(), std::size_t(0));
        QCOMPARE(ring.space(), std::size_t(capacity));
        const auto ch = static_cast<std::size_t>(channels);
        std::int16_t next = 0;
        std::int16_t expected = 0;
        for (int round = 0; round < 3 * capacity; ++round) {
            std::size_t area = 0;
            std::int16_t *p = ring.writeArea(&area);
            const std::size_t n = std::min<std::size_t>(area, 3);
            for (std::size_t i = 0; i < n * ch; ++i)
                p[i] = next++;
            ring.commit(n);
            const std::size_t got = ring.read(out.data(), 2);
            for (std::size_t i = 0; i < got * ch; ++i)
                QCOMPARE(out[i], expected++);
        }
        QVERIFY(expected >= 2 * capacity);
    }

    void ringRefusesMoreThanItHolds()
    {
        AudioRing ring;
        ring.reset(8, 2);
        // Nothing was written: only the counts matter here, and 20 frames must be cut to the 8
        // that fit.
        ring.commit(20);
        QCOMPARE(ring.available(), std::size_t(8));
        QCOMPARE(ring.space(), std::size_t(0));
        // Starts at a wrong value, so the 0 below must come from writeArea().
        std::size_t area = 99;
        ring.writeArea(&area);
        QCOMPARE(area, std::size_t(0));
        std::vector<std::int16_t> out(40);
        QCOMPARE(ring.read(out.data(), 20), std::size_t(8));
        QCOMPARE(ring.read(out.data(), 20), std::size_t(0));
        // Gives clear() something to drop, as the reads above have emptied the ring.
        ring.commit(3);
        ring.clear();
        QCOMPARE(ring.available(), std::size_t(0));
    }

    // The decoder's thread writes and clears while the output's thread reads, as in playback: each
    // frame carries its round (bumped by every clear) and its place in that round. The reader must
    // see, of every round, a run from its first frame on without a gap or a repeat, and never an
    // older round after a newer one: no torn copy, nothing of the cleared content after the clear.
    void ringBetweenTwoThreads_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("readStep");
        QTest::newRow("mono, small reads") << 1 << 3;
        QTest::newRow("stereo, reads of half the ring") << 2 << 32;
    }
    void ringBetweenTwoThreads()
    {
        QFETCH(int, channels);
        QFETCH(int, readStep);
        const auto ch = static_cast<std::size_t>(channels);
        constexpr int kRounds = 32; // round * 1000 + place fits a sample
        AudioRing ring;
        ring.reset(64, channels);
        std::atomic<bool> done{false};
        std::vector<std::pair<int, int>> seen; // round, place: the reader's alone
        std::thread reader([&] {
            std::vector<std::int16_t> out(static_cast<std::size_t>(readStep) * ch);
            while (!done.load()) {
                const std::size_t got = ring.read(out.data(), static_cast<std::size_t>(readStep));
                for (std::size_t i = 0; i < got; ++i) {
                    // Every sample of a frame alike: a torn frame shows.
                    for (std::size_t c = 1; c < ch; ++c)
                        if (out[i * ch + c] != out[i * ch])
                            seen.emplace_back(-1, -1);
                    seen.emplace_back(out[i * ch] / 1000, out[i * ch] % 1000);
                }
                if (got == 0)
                    std::this_thread::yield();
            }
        });
        for (int round = 0; round < kRounds; ++round) {
            ring.clear();
            const int frames = 50 + (round * 37) % 900;
            for (int place = 0; place < frames;) {
                std::size_t area = 0;
                std::int16_t *p = ring.writeArea(&area);
                const std::size_t n = std::min<std::size_t>({area, 7, static_cast<std::size_t>(frames - place)});
                for (std::size_t i = 0; i < n * ch; ++i)
                    p[i] = static_cast<std::int16_t>(round * 1000 + place + static_cast<int>(i / ch));
                ring.commit(n);
                place += static_cast<int>(n);
                if (n == 0)
                    std::this_thread::yield();
            }
        }
        // What is left is read to the end before the reader stops.
        while (ring.available() > 0)
            std::this_thread::yield();
        done = true;
        reader.join();
        QVERIFY(!seen.empty());
        int round = -1;
        int next = 0;
        int roundsSeen = 0;
        for (const auto &[r, place] : seen) {
            QVERIFY2(r >= 0, "a torn frame");
            if (r != round) {
                QVERIFY2(r > round, "an older round again");
                QCOMPARE(place, 0); // a round is read from its first frame on
                round = r;
                next = 0;
                ++roundsSeen;
            }
            QCOMPARE(place, next);
            ++next;
        }
        QVERIFY(roundsSeen > 1);
    }

    // A wake that comes after the ticket was taken is never lost, whether it comes before the wait
    // or during it; the deadline ends a wait nobody ends.
    void wakeSignalLosesNoWake()
    {
        WakeSignal signal;
        std::uint32_t ticket = signal.ticket();
        signal.notify();
        signal.wait(ticket); // returns at once
        for (int i = 0; i < 200; ++i) {
            ticket = signal.ticket();
            std::thread waker([&] { signal.notify(); });
            signal.wait(ticket);
            waker.join();
        }
        ticket = signal.ticket();
        signal.waitUntil(ticket, std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        QCOMPARE(signal.ticket(), ticket);
    }

    void gainForVolume_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<double>("gain");
        // Volume is in hundredths of a decibel and the gain is 10^(volume / 2000): -1250 gives
        // 10^-0.625, about 0.237.
        QTest::newRow("full level") << 0 << 1.0;
        QTest::newRow("-20 dB") << -2000 << 0.1;
        QTest::newRow("-12.5 dB") << -1250 << std::pow(10.0, -0.625);
        QTest::newRow("-25 dB") << -2500 << std::pow(10.0, -1.25);
        QTest::newRow("above 0: full") << 300 << 1.0;
        QTest::newRow("below -25 dB: -25 dB") << -10000 << std::pow(10.0, -1.25);
    }
    void gainForVolume()
    {
        QFETCH(int, volume);
        QFETCH(double, gain);
        QVERIFY(std::abs(pcm::gainForVolume(volume) - gain) < 1e-6);
    }

    void applyGainRounds_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<QList<int>>("in");
        QTest::addColumn<QList<int>>("out");
        QTest::newRow("unity leaves samples alone")
            << 1.0f << QList<int>{32767, -32768, 1, 0} << QList<int>{32767, -32768, 1, 0};
        // 3276.7 becomes 3277, 1.6 becomes 2 and 0.4 becomes 0, alike on both sides of zero;
        // cutting off the fraction would give 3276 and 1.
        QTest::newRow("a tenth, to nearest")
            << 0.1f << QList<int>{32767, -32768, 16, -16, 4, 0} << QList<int>{3277, -3277, 2, -2, 0, 0};
        QTest::newRow("zero is silence") << 0.0f << QList<int>{32767, -5} << QList<int>{0, 0};
    }
    void applyGainRounds()
    {
        QFETCH(float, gain);
        QFETCH(QList<int>, in);
        QFETCH(QList<int>, out);
        std::vector<std::int16_t> s(in.begin(), in.end());
        // Works in place, and the length is in samples, not frames.
        pcm::applyGain(s.data(), s.size(), gain);
        QCOMPARE(QList<int>(s.begin(), s.end()), out);
    }

    void memoryAndFileDecodeAlike()
    {
        const std::string path = fixture("stereo_22k_vbr.mp3");
        Mp3Decoder fromFile;
        QVERIFY(fromFile.openFile(path));
        const QByteArray bytes = readFile(path);
        Mp3Decoder fromMemory;
        QVERIFY(fromMemory.openMemory(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
        QCOMPARE(fromMemory.rate(), 22050L);
        QCOMPARE(fromMemory.channels(), 2);
        QCOMPARE(fromMemory.lengthFrames(), std::int64_t(33075));
        const auto a = decodeAll(fromFile);
        QCOMPARE(a.size(), std::size_t(33075 * 2));
        // Both decodes start at the beginning of the same bytes, so they must agree exactly, with
        // no allowance for rounding.
        QVERIFY(a == decodeAll(fromMemory));
        QVERIFY(fromFile.atEnd());
        std::int16_t one[2];
        QCOMPARE(fromFile.read(one, 1), std::size_t(0));
    }

    // Damaged data: a LAME/Xing header claiming four billion frames, and 8 kHz frames after the
    // first 48 kHz one, so libmpg123 resamples. The length is the header's at the stream's own
    // rate, as for the same header without the change; asked of libmpg123 after the change, it
    // walked every claimed frame for seconds and came out scaled by the resampling.
    void lengthSurvivesARateChange()
    {
        QByteArray head = readFile(fixture("mono_48k_vbr.mp3"));
        const auto xing = head.indexOf("Xing");
        // The four-letter mark and four bytes of flags come before the frame count, hence the
        // offset of 8. The new count is 0xf0000000, 4026531840 frames; at 1152 samples each that
        // is about 4.6 * 10^12, above the 2^40 checked below.
        QVERIFY(xing > 0);
        head.replace(xing + 8, 4, QByteArray("\xf0\0\0\0", 4));
        // MPEG-1 layer III at 48 kHz: 144 * kbit/s / 48 bytes, plus the padding byte.
        const auto frameBytes = [&head](qsizetype at) {
            static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
            // Unsigned, since a negative char would shift to a negative table index. Index 5 is 64
            // kbit/s: 144 * 64 / 48 = 192 bytes, 193 with padding.
            const auto b2 = static_cast<unsigned char>(head[at + 2]);
            return qsizetype(144 * kbps[b2 >> 4] / 48 + ((b2 >> 1) & 1));
        };
        const qsizetype audio = frameBytes(0);
        // Keeps the frame with the header and the first frame of sound, then goes on at 8 kHz.
        const QByteArray changed = head.left(audio + frameBytes(audio)) + readFile(fixture("mono_8k_cbr.mp3"));

        Mp3Decoder plain;
        QVERIFY(plain.openMemory(reinterpret_cast<const unsigned char *>(head.constData()),
                                 static_cast<std::size_t>(head.size())));
        // Shows that the changed count is really believed; otherwise the comparison below would
        // prove nothing.
        QVERIFY(plain.lengthFrames() > std::int64_t(1) << 40);
        Mp3Decoder decoder;
        QVERIFY(decoder.openMemory(reinterpret_cast<const unsigned char *>(changed.constData()),
                                   static_cast<std::size_t>(changed.size())));
        QCOMPARE(decoder.rate(), 48000L);
        QCOMPARE(decoder.lengthFrames(), plain.lengthFrames());
    }

    // Every seek lands on the very frame asked for: the rest of the stream matches the decode
    // from the start (within one step of rounding, which a different filter phase can give).
    void seekLandsOnTheFrame_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("CBR 44.1 kHz") << QStringLiteral("stereo_44k_cbr.mp3");
        QTest::newRow("VBR 48 kHz mono") << QStringLiteral("mono_48k_vbr.mp3");
        QTest::newRow("VBR 22.05 kHz") << QStringLiteral("stereo_22k_vbr.mp3");
        QTest::newRow("MPEG 2.5, 8 kHz") << QStringLiteral("mono_8k_cbr.mp3");
    }
    void seekLandsOnTheFrame()
    {
        QFETCH(QString, file);
        const std::string path = fixture(file.toLatin1().constData());
        Mp3Decoder decoder;
        QVERIFY(decoder.openFile(path));
        const auto all = decodeAll(decoder);
        const auto ch = static_cast<std::size_t>(decoder.channels());
        const auto frames = static_cast<std::int64_t>(all.size() / ch);
        // A frame here is one sample per channel. The targets include both sides of the start, the
        // last sample before 576, the start of the second 1152-sample MPEG frame and the very last
        // frame. Each decode ends at the end of the stream, so each seek goes backwards from
        // there.
        for (std::int64_t target : {std::int64_t(0), std::int64_t(1), std::int64_t(575), std::int64_t(1152),
                                    std::int64_t(5000), frames / 2, frames - 1}) {
            QCOMPARE(decoder.seek(target), target);
            const auto rest = decodeAll(decoder);
            QCOMPARE(static_cast<std::int64_t>(rest.size() / ch), frames - target);
            for (std::size_t i = 0; i < rest.size(); ++i)
                QVERIFY2(std::abs(rest[i] - all[static_cast<std::size_t>(target) * ch + i]) <= 1,
                         qPrintable(QStringLiteral("seek to %1, sample %2").arg(target).arg(i)));
        }
        // Past the end: nothing more, and no error.
        decoder.seek(frames + 1000);
        std::int16_t buffer[4];
        QCOMPARE(decoder.read(buffer, 2), std::size_t(0));
    }

    // A tag whose header claims a wrong size: the frames right after the tag play all the same,
    // from a file and from memory, and seeking lands where it does in the untagged stream.
    void tagOfAWrongSizeStillPlays_data()
    {
        QTest::addColumn<qint64>("claimed"); // -1: the tag's true size
        QTest::newRow("true size") << qint64(-1);
        QTest::newRow("15 MB, more than the file") << qint64(15'000'000);
        QTest::newRow("200 MB, more than the file") << qint64(200'000'000);
        QTest::newRow("less: inside the private data") << qint64(100);
        QTest::newRow("less: inside the padding") << qint64(3200);
    }
    void tagOfAWrongSizeStillPlays()
    {
        QFETCH(qint64, claimed);
        const std::string plainPath = fixture("stereo_44k_cbr.mp3");
        Mp3Decoder plain;
        QVERIFY(plain.openFile(plainPath));
        const auto expected = decodeAll(plain);
        QCOMPARE(expected.size(), std::size_t(88200 * 2));

        // The size in a tag's header leaves out the header's own 10 bytes. The claim does not
        // change the tag's length, so a claim of 0 will do for measuring: 3554 - 10 = 3544.
        const qsizetype trueSize = id3v2Claiming(0).size() - 10;
        const QByteArray bytes = id3v2Claiming(quint32(claimed < 0 ? trueSize : claimed)) + readFile(plainPath);
        // Keeps the rows true to their names: a claim ends inside the data or lies far beyond it,
        // even if the fixture changes size.
        QVERIFY(claimed < bytes.size() || claimed > 10 * bytes.size());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lying.mp3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what is buffered before the decoder opens the file by its path.
        file.close();

        Mp3Decoder fromFile;
        QVERIFY2(fromFile.openFile(QFile::encodeName(path).toStdString()), fromFile.failureText().c_str());
        Mp3Decoder fromMemory;
        QVERIFY(fromMemory.openMemory(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
        for (Mp3Decoder *decoder : {&fromFile, &fromMemory}) {
            QCOMPARE(decoder->rate(), 44100L);
            QCOMPARE(decoder->lengthFrames(), std::int64_t(88200));
            QVERIFY(decodeMatches(decodeAll(*decoder), expected, 0));
            QCOMPARE(decoder->seek(50000), std::int64_t(50000));
            // Frame 50000 is sample 100000 in stereo; being above 0, it also allows the one step
            // of rounding.
            QVERIFY(decodeMatches(decodeAll(*decoder), expected, 50000 * 2));
        }
    }

    void memoryInputFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        QTest::newRow("nothing") << QByteArray() << int(Mp3Decoder::Failure::Empty);
        QTest::newRow("text") << QByteArray("#EXTM3U\r\nsong.mp3\r\n") << int(Mp3Decoder::Failure::NotMpegAudio);
        // This tag is honest: its size says 10 and 10 bytes follow, so the search ends exactly at
        // the end of the data.
        QTest::newRow("an ID3 tag and nothing else")
            << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(10, '\0')
            << int(Mp3Decoder::Failure::NotMpegAudio);
        QTest::newRow("WAV") << readFile(fixture("wave_named.mp3")) << int(Mp3Decoder::Failure::NotMpegAudio);
        // A tag claiming more than the source, with an extended header that does the same: the
        // audio is looked for past the end, never read from there.
        QTest::newRow("an extended header longer than the source")
            << QByteArray::fromBase64("SUQzA9v8//8AAAAAdzRUU1MAAExBTUUgNjRiaXRzIHZlAEY=")
            << int(Mp3Decoder::Failure::NotMpegAudio);
    }
    void memoryInputFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        Mp3Decoder decoder;
        QVERIFY(!decoder.openMemory(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())));
        QCOMPARE(int(decoder.failure()), failure);
        QVERIFY(!decoder.failureText().empty());
        // After a failed open the decoder must still answer calls: no frames from read(), -1 from
        // seek().
        std::int16_t buffer[4];
        QCOMPARE(decoder.read(buffer, 2), std::size_t(0));
        QCOMPARE(decoder.seek(0), std::int64_t(-1));
    }
};

QTEST_GUILESS_MAIN(TestEngineParts)
#include "tst_engine_parts.moc"
