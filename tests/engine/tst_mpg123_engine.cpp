// The real engine, played through SDL's disk driver: what reaches the "device" is compared with
// libmpg123's own decode of the same file, and the events are checked in their exact order.

#include "core/paths/paths.h"
#include "engine/mpg123_engine.h"
#include "engine/sdl_audio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The macro must expand to a string literal, because QStringLiteral builds its string at compile
// time. fixture() adds the slash, so the folder is given without one.
const QString kFixtures = QStringLiteral(VARNOLA_AUDIO_FIXTURES);
constexpr int kWait = 15000; // ms; a bound, never a measurement

QString fixture(const char *name)
{
    return kFixtures + QLatin1Char('/') + QLatin1String(name);
}

// Decoded sound with the channels interleaved, so frames = samples.size() / channels. A file that
// could not be opened leaves the rate and channels at 0 and the samples empty.
struct Pcm
{
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

// libmpg123 on its own: gapless, 16-bit, the stream's own rate and channels, to the end.
Pcm referenceDecode(const QString &path)
{
    // Nothing here reports an error: if the open fails, the result stays empty, and the caller has
    // to notice that before it compares anything with it.
    Pcm pcm;
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    // Gapless decoding cuts the encoder's delay and padding where the file's tag gives them, so a
    // tagged file comes out at the length of its input, for example 88200 frames for two seconds
    // at 44.1 kHz.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clears the formats the handle accepts by default. The loop below then allows each supported
    // rate in mono and stereo, but in signed 16-bit only, so libmpg123 keeps the stream's own rate
    // and channels and the bytes can be read as int16.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    int encoding = 0;
    if (mpg123_open(mh, QFile::encodeName(path).constData()) == MPG123_OK
        && mpg123_getformat(mh, &pcm.rate, &pcm.channels, &encoding) == MPG123_OK) {
        std::vector<unsigned char> buffer(1 << 16);
        for (;;) {
            // The samples are appended before the result is looked at, because a call that ends
            // the stream or fails may still have delivered some bytes. done counts bytes, hence
            // done / 2 samples.
            size_t done = 0;
            const int err = mpg123_read(mh, buffer.data(), buffer.size(), &done);
            const auto *s = reinterpret_cast<const std::int16_t *>(buffer.data());
            pcm.samples.insert(pcm.samples.end(), s, s + done / 2);
            // A new format is news and no end of the stream, so decoding goes on after it. Other
            // results, the normal end among them, leave the loop.
            if (err != MPG123_OK && err != MPG123_NEW_FORMAT)
                break;
        }
    }
    mpg123_delete(mh);
    return pcm;
}

// Reads the raw 16-bit samples a device wrote, in the machine's own byte order. A file that cannot
// be opened gives an empty vector, which compareStream() then reports as too short.
std::vector<std::int16_t> readRaw(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Integer division drops an odd last byte: 7 bytes give 3 samples, and the copy below takes 6
    // bytes.
    std::vector<std::int16_t> s(static_cast<std::size_t>(bytes.size()) / 2);
    std::memcpy(s.data(), bytes.constData(), s.size() * 2);
    return s;
}

// The disk driver's file is complete once the device has closed, which comes after the end of the
// track is reported; the driver writes without pause while the device is open.
std::vector<std::int16_t> readFinished(const QString &path)
{
    // Starts at a size no file can have, so the first pass cannot succeed. A second pass has to
    // find the same size again, which makes three equal readings in a row.
    qint64 size = -1;
    const bool closed = QTest::qWaitFor([&] {
        // A new QFileInfo for each reading, as one object may cache the size it saw first. A file
        // that does not exist yet reads as 0, which the check for after > 0 keeps from passing as
        // finished.
        const qint64 before = QFileInfo(path).size();
        QTest::qWait(300);
        const qint64 after = QFileInfo(path).size();
        const bool still = before == after && after > 0 && after == size;
        size = after;
        return still;
    }, kWait);
    // A file still growing at the time limit gives an empty vector instead of half a recording, so
    // the caller's comparison fails.
    return closed ? readRaw(path) : std::vector<std::int16_t>();
}

// How closely a recording has to follow the reference. The defaults ask for the whole stream,
// sample for sample, at full level.
struct Match
{
    // Also selects the rule for rounding: at exactly 1.0 the tolerance below applies, at any other
    // gain compareStream() uses half a step and ignores the tolerance.
    double gain = 1.0;
    // Decoding after a seek may round a sample the other way; the position must still be exact.
    int tolerance = 0;
    // Only this many frames must match (damaged input); -1: all, and silence after them.
    int frames = -1;
};

// The written stream must be: whole device buffers of silence (the device runs before it is
// unpaused), then expected scaled by gain (exact at gain 1, else within the rounding), then
// silence only. Returns what is wrong, or an empty string.
QString compareStream(const std::vector<std::int16_t> &written, const std::vector<std::int16_t> &expected,
                      long rate, int channels, Match match = {})
{
    // One device buffer counted in samples, not frames, since the vectors compared here are
    // interleaved.
    const std::size_t buffer = static_cast<std::size_t>(SdlAudio::bufferFramesFor(static_cast<int>(rate)))
                               * static_cast<std::size_t>(channels);
    // Counts all zero samples at the front, both the device's silence and any zeros the track
    // itself begins with. The next step tells them apart.
    std::size_t lead = 0;
    while (lead < written.size() && written[lead] == 0)
        ++lead;
    // Rounds down to whole buffers, because the device's silence comes in whole buffers and the
    // remainder belongs to the track. With a buffer of 2048 samples and 5000 leading zeros, the
    // offset is 4096 and the other 904 zeros are compared as sound. This holds while the track's
    // own opening silence is shorter than one buffer.
    const std::size_t offset = lead / buffer * buffer;
    // Has to come before the loop, which reads written[offset + i] without a bounds check. A
    // recording that is missing or silent throughout ends here too.
    if (written.size() < offset + expected.size())
        return QStringLiteral("stream too short: %1 samples after %2 of padding, expected %3")
            .arg(written.size() - offset).arg(offset).arg(expected.size());
    // Match::frames counts frames, so it is multiplied by the channels: 43000 stereo frames are
    // 86000 samples. The minimum keeps the loop inside a shorter reference.
    const std::size_t count = match.frames < 0
        ? expected.size()
        : std::min(expected.size(), static_cast<std::size_t>(match.frames) * static_cast<std::size_t>(channels));
    // Rounding to the nearest integer moves a scaled sample by at most 0.5, and the extra 0.001
    // absorbs floating-point error. At gain 0.1 the sample 32767 should be 3276.7; a written 3277
    // is 0.3 away and passes.
    const double allowed = match.gain == 1.0 ? match.tolerance : 0.5 + 1e-3;
    for (std::size_t i = 0; i < count; ++i) {
        const double want = expected[i] * match.gain;
        const double got = written[offset + i];
        const bool ok = std::abs(got - want) <= allowed;
        if (!ok)
            return QStringLiteral("sample %1 (frame %2): got %3, expected %4")
                .arg(i).arg(i / static_cast<std::size_t>(channels)).arg(got).arg(want);
    }
    // After a partial comparison the rest is unknown, so the check for silence is left out. A
    // frame limit that reaches the end of the reference does not stop here.
    if (count < expected.size())
        return {};
    // Whatever the device wrote after the last sample must be silence; this finds a repeated
    // buffer or sound that runs on past the end.
    for (std::size_t i = offset + expected.size(); i < written.size(); ++i)
        if (written[i] != 0)
            return QStringLiteral("sound after the end, at sample %1").arg(i - offset);
    return {};
}

// One device that went on across a pause or from one track to the next: the first part as
// compareStream() wants it, then whole device buffers of silence, then the second part and silence.
QString compareJoinedStream(const std::vector<std::int16_t> &written, const std::vector<std::int16_t> &first,
                            const std::vector<std::int16_t> &second, long rate, int channels, Match secondMatch = {})
{
    // The same buffer size in samples as in compareStream(); the cut below has to fall on a
    // boundary of these buffers for both halves to be judged correctly.
    const std::size_t buffer = static_cast<std::size_t>(SdlAudio::bufferFramesFor(static_cast<int>(rate)))
                               * static_cast<std::size_t>(channels);
    // The leading zeros are counted as in compareStream(), so that both functions place the start
    // of the first part at the same offset.
    std::size_t lead = 0;
    while (lead < written.size() && written[lead] == 0)
        ++lead;
    // The device takes whole buffers: the first part ends where the last one it filled ends.
    const std::size_t firstEnd = lead / buffer * buffer + (first.size() + buffer - 1) / buffer * buffer;
    // Guards the iterators below, which must not run past the end of the recording.
    if (written.size() < firstEnd)
        return QStringLiteral("stream too short for its first part: %1 samples").arg(written.size());
    // The stream is cut so that compareStream() can judge each half alone. With 2048-sample
    // buffers, 5000 leading zeros and a first part of 10000 samples, the cut is at 2 * 2048 + 5 *
    // 2048 = 14336, and the 240 samples between the sound and the cut must be silent. Uncut, the
    // second part would count as sound after the end.
    const std::vector<std::int16_t> head(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(firstEnd));
    const std::vector<std::int16_t> tail(written.begin() + static_cast<std::ptrdiff_t>(firstEnd), written.end());
    // The first part is compared exactly. Only the second one gets the caller's tolerance, as only
    // that one can follow a seek.
    const QString wrongHead = compareStream(head, first, rate, channels);
    if (!wrongHead.isEmpty())
        return QStringLiteral("first part: ") + wrongHead;
    // The tail starts on a buffer boundary, so the silence of the pause is skipped in whole
    // buffers just like the silence at the start of a device.
    const QString wrongTail = compareStream(tail, second, rate, channels, secondMatch);
    return wrongTail.isEmpty() ? QString() : QStringLiteral("second part: ") + wrongTail;
}

// Writes the engine's signals down as short texts in the order they arrive, so a test can compare
// a whole sequence with one list. State changes read "play OLD>NEW" and "open OLD>NEW". It must be
// connected before the first SetFileName(), or early events are missed.
class EventLog
{
public:
    explicit EventLog(MediaEngine *engine)
    {
        QObject::connect(engine, &MediaEngine::OpenStateChange, &m_context, [this](int o, int n) {
            events << QStringLiteral("open %1>%2").arg(o).arg(n);
        });
        QObject::connect(engine, &MediaEngine::PlayStateChange, &m_context, [this](int o, int n) {
            events << QStringLiteral("play %1>%2").arg(o).arg(n);
        });
        QObject::connect(engine, &MediaEngine::NewStream, &m_context, [this] { events << QStringLiteral("new"); });
        QObject::connect(engine, &MediaEngine::EndOfStream, &m_context,
                         [this](int r) { events << QStringLiteral("end %1").arg(r); });
        QObject::connect(engine, &MediaEngine::EngineError, &m_context, [this] { events << QStringLiteral("error"); });
    }
    // Finds an event anywhere in the log, however old. A test that waits for a second event of the
    // same text has to empty the log with takeAll() first, or the wait ends at once.
    bool has(const QString &e) const { return events.contains(e); }
    // Hands out the log and empties it, so that what follows can be compared without the events
    // before it.
    QStringList takeAll()
    {
        const QStringList all = events;
        events.clear();
        return all;
    }

    QStringList events;

private:
    // The receiver of all the connections above. When the log goes, this object goes with it and
    // the connections end, so an engine that outlives its log cannot call into it. The tests
    // declare the log after the engine, which makes it go first.
    QObject m_context;
};

// The match for sound decoded after a seek: a sample may be off by one step. It has no effect on
// the position, since a stream shifted by a frame would differ by far more in most places.
Match afterSeek()
{
    Match match;
    match.tolerance = 1;
    return match;
}

// Runs the event loop while it waits, so queued signals and timers are delivered meanwhile. It
// returns false after kWait milliseconds and leaves it to the caller to fail the test.
bool waitFor(const EventLog &log, const char *event)
{
    return QTest::qWaitFor([&] { return log.has(QString::fromLatin1(event)); }, kWait);
}

// A macro because QVERIFY returns from the function it stands in: written out in the test itself,
// a timeout ends that test. Inside a helper it would end only the helper.
#define WAIT_FOR(log, event) QVERIFY(waitFor(log, event))

// The events of one track from a fresh engine to its natural end. Tests use slices of it: mid(0,
// 4) goes up to the start of the sound, mid(0, 3) stops before it, and mid(1) is a later open,
// whose first event is "open 2>1" instead of "open 0>1".
const QStringList kPlayToEnd = {QStringLiteral("open 0>1"), QStringLiteral("open 1>2"), QStringLiteral("new"),
                                QStringLiteral("play 0>2"), QStringLiteral("end 0"), QStringLiteral("play 2>0")};

// Lets a test hold an open on the worker thread, as a slow disk would.
// Marks the engine's own texts as translated, so a test sees which went through a translation.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator that has loaded no file counts as empty. This one makes its texts in
    // translate(), so it has to say that it has some.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "no translation here", so texts of other contexts stay as they are
        // and only those of PlaybackWorker get the marks.
        if (qstrcmp(context, "PlaybackWorker") != 0)
            return {};
        // "no sound output is available" becomes "<no sound output is available>", so the brackets
        // in an error description prove that the text was looked up.
        return QLatin1Char('<') + QString::fromUtf8(source) + QLatin1Char('>');
    }
};

// Blocks a hook's thread in hold() until the test calls release(). The test learns through
// entered() that the thread has arrived. Once released, the gate stays open, and later calls of
// hold() return without blocking.
class OpenGate
{
public:
    void hold(const std::string &path)
    {
        std::unique_lock lock(m_mutex);
        // Recorded before the wait, so entered() can become true while the thread is held.
        m_entered.push_back(path);
        m_cv.notify_all();
        // Waiting gives up the mutex, without which entered() and release() would block too. The
        // condition covers a release that came before the wait as well as a spurious wakeup.
        m_cv.wait(lock, [this] { return m_released; });
    }
    // Meant to be polled: it takes the lock for a moment and returns, so the test's event loop
    // goes on while another thread is held in the gate.
    bool entered(std::size_t n)
    {
        std::lock_guard lock(m_mutex);
        return m_entered.size() >= n;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_entered;
    bool m_released = false;
};

} // namespace

// The tests steer SDL through environment variables that belong to the whole process: the driver,
// the output file and the delay. They are set before the engine opens a device, and a test that
// changes them for its own needs has to leave usable values for the next one.
class TestMpg123Engine : public QObject
{
    Q_OBJECT

private:
    // Holds the recordings, the FIFO and the files made by single tests, and removes the folder
    // with its contents when the test object goes.
    QTemporaryDir m_tmp;
    int m_files = 0;
    QString m_fifo;
    // -1 while the FIFO is not open, so cleanupTestCase() closes nothing if initTestCase() failed
    // early.
    int m_fifoFd = -1;

    // Each device opened from here on writes to a new file.
    QString newOutput()
    {
        // The driver takes the name when it opens a device, so a device already open goes on
        // writing to its earlier file. A number per call keeps recordings apart: out1.raw,
        // out2.raw and so on.
        const QString path = m_tmp.filePath(QStringLiteral("out%1.raw").arg(++m_files));
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path));
        return path;
    }
    // With a delay of 0 the disk driver writes buffers without pausing, so a track of two seconds
    // is over much sooner. That is no use to a test that has to act in the middle of a track.
    static void fastOutput() { qputenv("SDL_DISKAUDIODELAY", "0"); }
    // Without the variable the driver falls back to its own delay, the playing time of one buffer,
    // which gives a test time to pause, seek or stop during the sound.
    static void realTimeOutput() { qunsetenv("SDL_DISKAUDIODELAY"); }

    // Plays file at real-time speed and waits until the sound has started; out, when given, hears
    // where the device writes.
    bool startInRealTime(MediaEngine &engine, const EventLog &log, const QString &file, QString *out = nullptr)
    {
        // Speed and file name are both set before SetFileName(), because a device opened by it
        // would not notice a later change.
        realTimeOutput();
        const QString path = newOutput();
        if (out)
            *out = path;
        engine.SetFileName(file);
        // False when the sound did not start in time. Callers wrap this in QVERIFY, as the steps
        // after it need a track under way.
        return waitFor(log, "play 0>2");
    }

    // Lets late events arrive before a sequence is compared.
    static void settle() { QTest::qWait(100); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // The disk driver writes the samples to a file instead of a sound card, which makes them
        // comparable and needs no hardware.
        qputenv("SDL_AUDIODRIVER", "disk");
        fastOutput();
        m_fifo = m_tmp.filePath(QStringLiteral("pipe.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
        // A writer that never writes: a reader that opened it would wait for ever.
        m_fifoFd = ::open(QFile::encodeName(m_fifo).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(m_fifoFd >= 0);
    }
    void cleanupTestCase()
    {
        if (m_fifoFd >= 0)
            ::close(m_fifoFd);
    }
    // Runs before each test function and each data row, so real-time speed left on by the one
    // before does not slow down the next.
    void init() { fastOutput(); }

    void playsExactlyTheDecodedStream_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<long>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("gaplessFrames"); // input length; -1 where there is no LAME tag
        QTest::addColumn<int>("exactFrames");   // -1: the whole stream

        // 88200 frames at 44100 a second are exactly two seconds. Other tests rely on this length
        // when they choose where to pause or seek in this file.
        QTest::newRow("stereo 44.1 kHz CBR") << fixture("stereo_44k_cbr.mp3") << 44100L << 2 << 88200 << -1;
        QTest::newRow("mono 48 kHz VBR") << fixture("mono_48k_vbr.mp3") << 48000L << 1 << 48000 << -1;
        QTest::newRow("stereo 22.05 kHz VBR") << fixture("stereo_22k_vbr.mp3") << 22050L << 2 << 33075 << -1;
        // With -1 the length is checked neither against a known number nor against the engine's
        // duration; the samples are still compared with the whole reference.
        QTest::newRow("mono 8 kHz MPEG 2.5") << fixture("mono_8k_cbr.mp3") << 8000L << 1 << -1 << -1;
        QTest::newRow("stereo 48 kHz no tag") << fixture("stereo_48k_notag.mp3") << 48000L << 2 << -1 << -1;
        QTest::newRow("free format") << fixture("stereo_44k_freeformat.mp3") << 44100L << 2 << 22050 << -1;
        QTest::newRow("ID3v2 picture, ID3v1") << fixture("tagged_id3v2_id3v1.mp3") << 44100L << 1 << 44100 << -1;
        // Damaged: what libmpg123 can decode is played, then the track ends normally. Past the
        // garbage, libmpg123 alone switches to the format of a false header; the engine keeps
        // the track's format, so only the sound before the damage is compared.
        QTest::newRow("truncated") << fixture("truncated.mp3") << 22050L << 2 << -1 << -1;
        // 43000 frames are about 0.975 s at 44.1 kHz. Beyond them compareStream() does not look,
        // not even for silence at the end.
        QTest::newRow("garbage in the middle") << fixture("damaged_middle.mp3") << 44100L << 2 << -1 << 43000;
    }
    void playsExactlyTheDecodedStream()
    {
        QFETCH(QString, file);
        QFETCH(long, rate);
        QFETCH(int, channels);
        QFETCH(int, gaplessFrames);
        QFETCH(int, exactFrames);

        // The reference is checked against the row's values first, so a wrong fixture or a failed
        // decode shows up here and is not blamed on the engine.
        const Pcm ref = referenceDecode(file);
        QCOMPARE(ref.rate, rate);
        QCOMPARE(ref.channels, channels);
        QVERIFY(!ref.samples.empty());
        if (gaplessFrames > 0)
            QCOMPARE(static_cast<int>(ref.samples.size()) / channels, gaplessFrames);

        // The output file is named before the engine exists, so that the device it opens cannot
        // write to an earlier recording.
        const QString out = newOutput();
        Mpg123Engine engine;
        EventLog log(&engine);
        double durationAtNewStream = -1;
        // Read inside the signal, because the duration must already be known when NewStream is
        // sent. If the signal does not come, the value stays -1 and matches no real length.
        connect(&engine, &MediaEngine::NewStream, this, [&] { durationAtNewStream = engine.Duration(); });
        engine.SetFileName(file);
        WAIT_FOR(log, "play 2>0");
        settle();
        // Compared only after settle(), so an event too many after the end is found as well.
        QCOMPARE(log.events, kPlayToEnd);
        if (gaplessFrames > 0)
            QCOMPARE(durationAtNewStream, static_cast<double>(gaplessFrames) / static_cast<double>(rate));
        // After the natural end the position is back at 0 and does not stay at the track's length.
        QCOMPARE(engine.GetPlayPosition(), 0.0);

        Match match;
        match.frames = exactFrames;
        const QString wrong = compareStream(readFinished(out), ref.samples, rate, channels, match);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void volumeAndMuteScaleTheSamples_data()
    {
        // The volume is in hundredths of a decibel, so the gain is 10^(volume / 2000): -2000 gives
        // 0.1 and -600 gives 10^-0.3, about 0.5. Values below -2500 count as -2500, hence the same
        // gain for -9000 as for -2500.
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<double>("gain");
        QTest::newRow("0 dB: as decoded") << 0 << false << 1.0;
        QTest::newRow("-20 dB: a tenth") << -2000 << false << 0.1;
        QTest::newRow("-6 dB") << -600 << false << std::pow(10.0, -0.3);
        QTest::newRow("-25 dB, the quietest") << -2500 << false << std::pow(10.0, -1.25);
        QTest::newRow("below the range: clamped") << -9000 << false << std::pow(10.0, -1.25);
        QTest::newRow("muted") << 0 << true << 0.0;
        QTest::newRow("muted at -20 dB") << -2000 << true << 0.0;
    }
    void volumeAndMuteScaleTheSamples()
    {
        QFETCH(int, volume);
        QFETCH(bool, mute);
        QFETCH(double, gain);
        const QString file = fixture("stereo_22k_vbr.mp3");
        const Pcm ref = referenceDecode(file);
        const QString out = newOutput();
        Mpg123Engine engine;
        EventLog log(&engine);
        // Volume and mute are set before the file is opened, so they must hold from the first
        // sample on; compareStream() allows no stretch at another level.
        engine.SetVolume(volume);
        engine.SetMute(mute);
        QCOMPARE(engine.Mute(), mute);
        engine.SetFileName(file);
        WAIT_FOR(log, "play 2>0");
        const std::vector<std::int16_t> written = readFinished(out);
        if (mute) {
            // In pure silence compareStream() cannot find where the track begins. So a muted track
            // is checked another way: at least as many samples as the track has must be written,
            // which shows it was played through, and all must be zero.
            QVERIFY(written.size() >= ref.samples.size());
            QVERIFY(std::all_of(written.begin(), written.end(), [](std::int16_t s) { return s == 0; }));
        } else {
            Match match;
            match.gain = gain;
            const QString wrong = compareStream(written, ref.samples, ref.rate, ref.channels, match);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    void failedOpenNamesFileAndReason_data()
    {
        // An empty path, "fifo", "unreadable" and "bytes" are markers, which the test function
        // replaces with paths inside the temporary folder.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/folder/song.mp3") << QStringLiteral("the file does not exist");
        QTest::newRow("folder") << QString() << QStringLiteral("it is a folder, not a file");
        // The engine must refuse it by its type. A read would wait for data that does not come,
        // and the test would run into its time limit.
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("it is not a regular file");
        QTest::newRow("empty") << fixture("empty.mp3") << QStringLiteral("the file is empty");
        QTest::newRow("random bytes") << fixture("random_bytes.mp3") << QStringLiteral("it is not MPEG audio");
        QTest::newRow("WAV named .mp3") << fixture("wave_named.mp3") << QStringLiteral("it is not MPEG audio");
        QTest::newRow("unreadable") << QStringLiteral("unreadable") << QStringLiteral("the file cannot be read");
        // Opened by its bytes: a name that is no UTF-8 is found, and shown with U+FFFD.
        QTest::newRow("missing, a name that is no UTF-8")
            << paths::decode("/nonexistent/song\xFF\xFE.mp3") << QStringLiteral("the file does not exist");
        QTest::newRow("found by a name that is no UTF-8") << QStringLiteral("bytes")
                                                          << QStringLiteral("it is not MPEG audio");
    }
    void failedOpenNamesFileAndReason()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        if (path.isEmpty())
            path = m_tmp.path();
        else if (path == QLatin1String("fifo"))
            path = m_fifo;
        else if (path == QLatin1String("unreadable")) {
            // Root may read a file whatever its permissions say, so the expected error cannot
            // occur there.
            if (::geteuid() == 0)
                QSKIP("permissions do not stop root");
            path = m_tmp.filePath(QStringLiteral("locked.mp3"));
            QVERIFY(QFile::copy(fixture("mono_8k_cbr.mp3"), path));
            // An empty set takes away all permissions, the owner's right to read included.
            QVERIFY(QFile::setPermissions(path, {}));
        } else if (path == QLatin1String("bytes")) {
            // The bytes 0xFF and 0xFE do not occur in valid UTF-8, so this name can only be found
            // if its bytes pass through the engine unchanged.
            const QByteArray name = QFile::encodeName(m_tmp.path()) + "/random\xFF\xFE.mp3";
            std::error_code ec;
            // Copied through std::filesystem, which takes the name as raw bytes; the error_code
            // overload returns false instead of throwing, so QVERIFY can report it.
            QVERIFY(std::filesystem::copy_file(QFile::encodeName(fixture("random_bytes.mp3")).toStdString(),
                                               name.toStdString(), ec));
            path = paths::decode(name);
        }
        // QTemporaryDir cannot remove what Qt cannot list.
        const auto removeCopy = qScopeGuard([&] {
            // Limited to names with escapes; the other files are left to QTemporaryDir. As a scope
            // guard it also runs when a check fails, and after the engine has gone, since the
            // engine is declared later.
            if (paths::hasEscapes(path))
                ::unlink(paths::encode(path).constData());
        });
        Mpg123Engine engine;
        EventLog log(&engine);
        engine.SetFileName(path);
        WAIT_FOR(log, "error");
        settle();
        // A failed open goes back to state 0 before the error is sent, and neither NewStream nor a
        // change of the play state may appear.
        QCOMPARE(log.events, QStringList({QStringLiteral("open 0>1"), QStringLiteral("open 1>0"), QStringLiteral("error")}));
        const QString description = engine.GetErrorDescription();
        // Only the beginning is compared, since more may follow the reason. The path is expected
        // as paths::display() shows it, which matters for names that are no UTF-8.
        QVERIFY2(description.startsWith(QStringLiteral("Cannot play %1: %2").arg(paths::display(path), reason)),
                 qPrintable(description));
        QVERIFY(description.endsWith(QLatin1Char('.')));
        QCOMPARE(engine.PlayState(), int(MediaEngine::Stopped));
        QCOMPARE(engine.GetPlayPosition(), 0.0);
    }

    void failedOpenWhilePlayingStopsOnce()
    {
        Mpg123Engine engine;
        EventLog log(&engine);
        QVERIFY(startInRealTime(engine, log, fixture("stereo_44k_cbr.mp3")));
        // Drops the events of the start, so the list below holds just what the failing open
        // causes.
        log.takeAll();
        engine.SetFileName(QStringLiteral("/nonexistent/other.mp3"));
        WAIT_FOR(log, "error");
        settle();
        // The old track stops before the new open begins, and the failure adds no second stop. The
        // open state passes from 2 through 1 to 0.
        QCOMPARE(log.events, QStringList({QStringLiteral("play 2>0"), QStringLiteral("open 2>1"),
                                          QStringLiteral("open 1>0"), QStringLiteral("error")}));
    }

    void pauseHoldsThePlaceAndResumeGoesOn_data()
    {
        QTest::addColumn<bool>("deviceClosed");
        QTest::newRow("resumed on the device kept open") << false;
        QTest::newRow("resumed after the unused device closed") << true;
    }
    void pauseHoldsThePlaceAndResumeGoesOn()
    {
        QFETCH(bool, deviceClosed);
        const QString file = fixture("stereo_44k_cbr.mp3");
        const Pcm ref = referenceDecode(file);
        Mpg123Engine engine;
        EventLog log(&engine);
        QString first;
        QVERIFY(startInRealTime(engine, log, file, &first));
        // Lets some sound through before the pause, so that there is a first part to compare.
        QTRY_VERIFY_WITH_TIMEOUT(engine.GetPlayPosition() > 0.2, kWait);
        engine.Pause();
        // The state has to be right as soon as Pause() returns, before the event loop has
        // delivered the change to the log.
        QCOMPARE(engine.PlayState(), int(MediaEngine::Paused));
        WAIT_FOR(log, "play 2>1");
        // The device has played out what it held once the position stops moving.
        double at = -1;
        // Polls the position twice, 150 ms apart, until both readings agree, and keeps that value:
        // it marks the last frame heard and is where both recordings are split.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const double p = engine.GetPlayPosition();
            QTest::qWait(150);
            const bool still = p == engine.GetPlayPosition();
            at = p;
            return still;
        }(), kWait);
        // The file lasts 2.0 s, so staying under 1.9 leaves enough sound for the resumed part.
        QVERIFY(at > 0.2 && at < 1.9);
        // The comparison of the log further down has a single "play 2>1", so an event from this
        // second call would make it fail.
        engine.Pause(); // not playing: nothing
        settle();
        // Rounded, not cut off, because seconds times rate can land just below a whole number, and
        // one frame off would spoil both comparisons. A position of 0.25 s is frame 11025, and
        // with two channels the split falls at sample 22050.
        const auto frame = static_cast<std::size_t>(std::llround(at * 44100.0));
        const auto split = ref.samples.begin() + static_cast<std::ptrdiff_t>(frame * 2);
        const std::vector<std::int16_t> heard(ref.samples.begin(), split);
        const std::vector<std::int16_t> rest(split, ref.samples.end());

        // Unless the device closes, both parts end up in this one file with the silence of the
        // pause between them.
        QString out = first;
        if (deviceClosed) {
            // Unused for a while, the device closes: its file holds what was heard and stops.
            const QString wrong = compareStream(readFinished(first), heard, 44100, 2);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            // Closing the device must not move the paused position.
            QCOMPARE(engine.GetPlayPosition(), at);
            fastOutput();
            // Named after the first file is complete and before Play(), which opens the new
            // device.
            out = newOutput();
        }
        engine.Play();
        WAIT_FOR(log, "play 2>0");
        settle();
        QCOMPARE(log.events, kPlayToEnd.mid(0, 4) + QStringList({QStringLiteral("play 2>1"), QStringLiteral("play 1>2"),
                                                                  QStringLiteral("end 0"), QStringLiteral("play 2>0")}));
        // Resumed exactly at the frame where the sound stopped.
        const QString wrong = deviceClosed ? compareStream(readFinished(out), rest, 44100, 2, afterSeek())
                                           : compareJoinedStream(readFinished(out), heard, rest, 44100, 2, afterSeek());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void seekIsSampleAccurate_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("seconds");
        // 1.25 s is frame 55125. An MPEG-1 layer III frame holds 1152 samples, so the target lies
        // 981 samples into the 48th one, and a seek that stopped at a frame's start would be
        // noticed.
        QTest::newRow("CBR, inside a frame") << fixture("stereo_44k_cbr.mp3") << 1.25;
        QTest::newRow("VBR, back to the start") << fixture("stereo_22k_vbr.mp3") << 0.0;
        QTest::newRow("VBR, near the end") << fixture("stereo_22k_vbr.mp3") << 1.4;
        QTest::newRow("mono 48 kHz") << fixture("mono_48k_vbr.mp3") << 0.333;
    }
    void seekIsSampleAccurate()
    {
        QFETCH(QString, file);
        QFETCH(double, seconds);
        const Pcm ref = referenceDecode(file);
        Mpg123Engine engine;
        EventLog log(&engine);
        QString first;
        QVERIFY(startInRealTime(engine, log, file, &first));
        // Paused first, so the position rests on the target of the seek and can be compared
        // exactly instead of running past it.
        engine.Pause();
        engine.Seek(seconds);
        // The expected frame, rounded to the nearest: 0.333 s at 48 kHz is 15984. The position is
        // then compared with that frame's time and not with the seconds asked for.
        const auto frame = std::llround(seconds * static_cast<double>(ref.rate));
        QTRY_COMPARE_WITH_TIMEOUT(engine.GetPlayPosition(), static_cast<double>(frame) / static_cast<double>(ref.rate), kWait);
        // Resumed on a device of its own once the paused one has closed.
        QVERIFY(!readFinished(first).empty());

        fastOutput();
        const QString out = newOutput();
        engine.Play();
        WAIT_FOR(log, "play 2>0");
        // The reference from the target frame on. The frame is multiplied by the channels to get
        // an index into the interleaved samples.
        const std::vector<std::int16_t> rest(ref.samples.begin() + static_cast<std::ptrdiff_t>(frame * ref.channels),
                                            ref.samples.end());
        const QString wrong = compareStream(readFinished(out), rest, ref.rate, ref.channels, afterSeek());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void seekWhilePlayingMovesOn()
    {
        Mpg123Engine engine;
        EventLog log(&engine);
        QVERIFY(startInRealTime(engine, log, fixture("stereo_44k_cbr.mp3")));
        // The target leaves half a second of the two-second track, time enough to see the position
        // there before the end sets it back to 0.
        engine.Seek(1.5);
        QTRY_VERIFY_WITH_TIMEOUT(engine.GetPlayPosition() >= 1.5, kWait);
        WAIT_FOR(log, "play 2>0");
        settle();
        // A seek during playback sends no event of its own: the log looks like that of a track
        // played straight through.
        QCOMPARE(log.events, kPlayToEnd);
    }

    void stopRewindsWithoutEndAndPlayStartsOver()
    {
        const QString file = fixture("mono_48k_vbr.mp3");
        Mpg123Engine engine;
        EventLog log(&engine);
        QVERIFY(startInRealTime(engine, log, file));
        engine.Stop();
        // The position is 0 as soon as Stop() returns, without waiting for the event.
        QCOMPARE(engine.GetPlayPosition(), 0.0);
        WAIT_FOR(log, "play 2>0");
        QTest::qWait(1200); // longer than the track: nothing more may come
        // The stop reports "play 2>0" without an "end 0" before it, which is how a listener tells
        // it from the natural end.
        QCOMPARE(log.takeAll(), kPlayToEnd.mid(0, 4) + QStringList(QStringLiteral("play 2>0")));
        engine.Stop(); // already stopped: no event
        engine.Seek(0.5); // nothing to seek in
        settle();
        QCOMPARE(log.events, QStringList());

        fastOutput();
        const QString out = newOutput();
        engine.Play();
        WAIT_FOR(log, "play 2>0");
        settle();
        // Stopping leaves the track open, so playing again starts with "open 2>1" and then goes
        // through the full sequence, NewStream included.
        QCOMPARE(log.events, QStringList({QStringLiteral("open 2>1")}) + kPlayToEnd.mid(1));
        const Pcm ref = referenceDecode(file);
        const QString wrong = compareStream(readFinished(out), ref.samples, ref.rate, ref.channels);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // After the natural end, Play replays it as a new stream too.
        log.takeAll();
        // The log was emptied just before, so the wait below cannot be satisfied by the "play 2>0"
        // of the previous run.
        engine.Play();
        WAIT_FOR(log, "play 2>0");
        settle();
        QCOMPARE(log.events, QStringList({QStringLiteral("open 2>1")}) + kPlayToEnd.mid(1));
    }

    void newFileReplacesPlayingTrackWithoutEnd()
    {
        const QString second = fixture("mono_8k_cbr.mp3");
        Mpg123Engine engine;
        EventLog log(&engine);
        QVERIFY(startInRealTime(engine, log, fixture("stereo_44k_cbr.mp3")));
        log.takeAll();
        fastOutput();
        // Set while the first track still plays. Its device keeps the old file; the second track
        // is 8 kHz mono instead of 44.1 kHz stereo and gets a device of its own, which writes
        // here.
        const QString out = newOutput();
        engine.SetFileName(second);
        QCOMPARE(engine.FileName(), second);
        // Waits for the end and not for "play 2>0", which the replaced track sends too and which
        // would end the wait before the second track has played.
        WAIT_FOR(log, "end 0");
        settle();
        QCOMPARE(log.events, QStringList({QStringLiteral("play 2>0"), QStringLiteral("open 2>1"), QStringLiteral("open 1>2"),
                                          QStringLiteral("new"), QStringLiteral("play 0>2"), QStringLiteral("end 0"),
                                          QStringLiteral("play 2>0")}));
        const Pcm ref = referenceDecode(second);
        const QString wrong = compareStream(readFinished(out), ref.samples, ref.rate, ref.channels);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void nextTrackOfOneFormatGoesOnOnTheOpenDevice()
    {
        // Both 44.1 kHz stereo: the second track is played by the device the first one opened.
        const QString second = fixture("stereo_44k_freeformat.mp3");
        // Both references are decoded before playback starts, so no slow work lies between the
        // first track's end and the next SetFileName(). A device left unused for a while closes,
        // and the second track would then not be in the same file.
        const Pcm refFirst = referenceDecode(fixture("stereo_44k_cbr.mp3"));
        const Pcm refSecond = referenceDecode(second);
        Mpg123Engine engine;
        EventLog log(&engine);
        QString out;
        QVERIFY(startInRealTime(engine, log, fixture("stereo_44k_cbr.mp3"), &out));
        WAIT_FOR(log, "end 0");
        // Needed for the second wait for "end 0", which would otherwise find the first track's
        // event and return at once.
        log.takeAll();
        engine.SetFileName(second);
        WAIT_FOR(log, "end 0");
        settle();
        QCOMPARE(log.events, QStringList({QStringLiteral("open 2>1")}) + kPlayToEnd.mid(1));
        const QString wrong = compareJoinedStream(readFinished(out), refFirst.samples, refSecond.samples, 44100, 2);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void slowOpenIsOvertakenAndNeverSounds()
    {
        // The gate, the mutex and the list are used by reference in the hooks, so they are
        // declared before the engine and outlive its worker.
        OpenGate gate;
        std::mutex startedMutex;
        QStringList started;
        PlaybackWorker::Hooks hooks;
        const std::string slow = QFile::encodeName(fixture("stereo_44k_cbr.mp3")).toStdString();
        // Holds the first file only; the second open goes through this hook without stopping.
        hooks.beforeOpen = [&](const std::string &path) {
            if (path == slow)
                gate.hold(path);
        };
        // Records which files reach a device. The list is shared between the hook and the test,
        // hence the lock on both sides.
        hooks.deviceStarted = [&](const std::string &path) {
            std::lock_guard lock(startedMutex);
            started << QString::fromStdString(path);
        };
        const QString out = newOutput();
        Mpg123Engine engine(nullptr, hooks);
        EventLog log(&engine);
        engine.SetFileName(fixture("stereo_44k_cbr.mp3"));
        // Makes sure the first open is really under way. Without this the second name could
        // replace the first before the worker had begun on it, and nothing would be overtaken.
        QTRY_VERIFY_WITH_TIMEOUT(gate.entered(1), kWait);

        // The open hangs on the worker; the UI thread goes on: its timers fire, the engine answers.
        bool ticked = false;
        // A timer can fire only if the event loop runs, so this shows that SetFileName() did not
        // block the calling thread.
        QTimer::singleShot(10, this, [&] { ticked = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ticked, kWait);
        QCOMPARE(engine.PlayState(), int(MediaEngine::Stopped));
        QCOMPARE(engine.GetPlayPosition(), 0.0);

        const QString second = fixture("mono_48k_vbr.mp3");
        // Given while the first open still hangs; only then is the gate released. The late result
        // of the first open must be discarded.
        engine.SetFileName(second);
        gate.release();
        WAIT_FOR(log, "play 2>0");
        settle();
        // One plain sequence for both calls: the overtaken open leaves no trace, neither a second
        // "open 0>1" nor an error.
        QCOMPARE(log.events, kPlayToEnd);
        {
            std::lock_guard lock(startedMutex);
            // The overtaken file must not even start a device, which the recording alone might not
            // show.
            QCOMPARE(started, QStringList(second));
        }
        const Pcm ref = referenceDecode(second);
        const QString wrong = compareStream(readFinished(out), ref.samples, ref.rate, ref.channels);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void quickSuccessionPlaysOnlyTheLast()
    {
        const QString last = fixture("stereo_44k_freeformat.mp3");
        const QString out = newOutput();
        Mpg123Engine engine;
        EventLog log(&engine);
        // The three calls follow each other without a return to the event loop, so the first two
        // are replaced before any of their events can be delivered.
        engine.SetFileName(fixture("stereo_44k_cbr.mp3"));
        engine.SetFileName(fixture("stereo_22k_vbr.mp3"));
        engine.SetFileName(last);
        WAIT_FOR(log, "play 2>0");
        settle();
        QCOMPARE(log.events, kPlayToEnd);
        const Pcm ref = referenceDecode(last);
        const QString wrong = compareStream(readFinished(out), ref.samples, ref.rate, ref.channels);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void emptyNameClosesTheTrack()
    {
        Mpg123Engine engine;
        EventLog log(&engine);
        QVERIFY(startInRealTime(engine, log, fixture("stereo_44k_cbr.mp3")));
        engine.SetFileName(QString());
        WAIT_FOR(log, "open 2>0");
        settle();
        // An empty name stops the sound first and then closes the track, going from open state 2
        // straight to 0 without an error.
        QCOMPARE(log.events, kPlayToEnd.mid(0, 4) + QStringList({QStringLiteral("play 2>0"), QStringLiteral("open 2>0")}));
        engine.Play(); // nothing to play
        settle();
        QCOMPARE(engine.PlayState(), int(MediaEngine::Stopped));
    }

    void positionFollowsPlayback()
    {
        realTimeOutput();
        // The returned path is not needed, but the call is: it keeps this run from writing over
        // the previous test's recording.
        newOutput();
        Mpg123Engine engine;
        EventLog log(&engine);
        QCOMPARE(engine.GetPlayPosition(), 0.0); // nothing open
        engine.SetFileName(fixture("stereo_44k_cbr.mp3"));
        WAIT_FOR(log, "play 0>2");
        QVERIFY(engine.GetPlayPosition() > 0); // under way from the first moment
        QTRY_VERIFY_WITH_TIMEOUT(engine.GetPlayPosition() > 0.5, kWait);
        // The file is 88200 frames at 44.1 kHz, 2.0 s, and the position must not run beyond that,
        // even while the device still plays silence.
        QVERIFY(engine.GetPlayPosition() <= 2.0);
        WAIT_FOR(log, "play 2>0");
        QCOMPARE(engine.GetPlayPosition(), 0.0);
    }

    void soundDeviceReadiness()
    {
        // Atomic because the hook runs on the worker's thread while the test reads the count.
        std::atomic<int> checks{0};
        PlaybackWorker::Hooks counting;
        counting.beforeCheck = [&checks] { ++checks; };
        {
            // Each question is answered by a check of its own: the output can play now.
            Mpg123Engine engine(nullptr, counting);
            QVERIFY(engine.IsSoundDeviceReady());
            QVERIFY(engine.IsSoundDeviceReady());
        }
        QCOMPARE(checks.load(), 2);
        checks = 0;
        {
            // The background check at start-up answers the first question; asked for twice, it
            // is made once.
            Mpg123Engine early(nullptr, counting);
            // Asked for twice on purpose. The count of 1 after the first question shows that the
            // second request started nothing and that the question used the result already under
            // way.
            early.startDeviceCheck();
            early.startDeviceCheck();
            QVERIFY(early.IsSoundDeviceReady());
            QCOMPARE(checks.load(), 1);
            // The answer from start-up serves one question only. This one makes a new check, which
            // brings the count to 2.
            QVERIFY(early.IsSoundDeviceReady());
        }
        QCOMPARE(checks.load(), 2);
        // The probe tells its answer once, before it closes the device again.
        SdlAudio sdl;
        QList<bool> heard;
        QVERIFY(sdl.canPlay([&heard](bool ok) { heard.append(ok); }));
        QCOMPARE(heard, QList<bool>{true});
    }

    // An engine that goes while its check runs waits for the check, which gives its answer.
    void engineGoneDuringItsCheckWaitsForIt()
    {
        // The gate holds the check open, which gives the test a moment when the worker is certain
        // to be busy with it.
        OpenGate gate;
        PlaybackWorker::Hooks hooks;
        hooks.beforeCheck = [&gate] { gate.hold("check"); };
        std::atomic<int> answers{0};
        std::atomic<bool> gone{false};
        auto worker = std::make_unique<PlaybackWorker>([](const PlaybackWorker::Event &) {}, hooks);
        worker->checkOutput([&answers](bool) { ++answers; });
        QTRY_VERIFY_WITH_TIMEOUT(gate.entered(1), kWait);
        // Destroyed on a thread of its own, because the destructor waits for the check to finish.
        // On the test's thread it would wait for ever, as gate.release() comes after it.
        std::thread destroyer([&] {
            worker.reset();
            gone = true;
        });
        QTest::qWait(100);
        // After 100 ms the destructor must still be waiting; if it had returned, the check would
        // go on with a worker that no longer exists.
        QVERIFY(!gone); // held in the check
        gate.release();
        destroyer.join();
        // Exactly one answer, read after the join: the check was neither dropped nor answered
        // twice.
        QCOMPARE(answers.load(), 1);
    }

    // The reason reaches the user in the user's language whichever step found no output.
    void noSoundOutputIsTranslated_data()
    {
        QTest::addColumn<bool>("atResume"); // else at the start of the track
        QTest::newRow("at the start") << false;
        QTest::newRow("at a resume after the unused device closed") << true;
    }
    void noSoundOutputIsTranslated()
    {
        QFETCH(bool, atResume);
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        // Removes the translator when the test returns, a failed check included. Declared after
        // the translator, it runs before that object goes.
        const auto restore = qScopeGuard([&marking] { QCoreApplication::removeTranslator(&marking); });
        // The folder does not exist, so the disk driver cannot create its file and opening the
        // device fails.
        const QByteArray nowhere = QFile::encodeName(m_tmp.filePath(QStringLiteral("no/such/folder/out.raw")));
        const QString file = fixture("stereo_44k_cbr.mp3");
        Mpg123Engine engine;
        EventLog log(&engine);
        if (atResume) {
            QString first;
            QVERIFY(startInRealTime(engine, log, file, &first));
            engine.Pause();
            WAIT_FOR(log, "play 2>1");
            // Waiting is the point here, the samples are not used. While the old device is open,
            // Play() would resume on it and not meet the missing output.
            readFinished(first); // unused for a while, the device closes
            qputenv("SDL_DISKAUDIOFILE", nowhere);
            engine.Play();
        } else {
            qputenv("SDL_DISKAUDIOFILE", nowhere);
            engine.SetFileName(file);
        }
        WAIT_FOR(log, "error");
        // The brackets come from MarkingTranslator. The " (" after them shows that the detail in
        // parentheses stays outside the translated text.
        QVERIFY2(engine.GetErrorDescription().contains(QStringLiteral("<no sound output is available> (")),
                 qPrintable(engine.GetErrorDescription()));
        // Puts a path back that can be opened, for the tests that follow.
        newOutput();
    }

    // A sound server that takes the connection and never answers (hung, or still starting)
    // holds the window for at most 2 s: the device counts as not ready.
    void silentServerIsNotReady()
    {
        const QByteArray path = QFile::encodeName(m_tmp.filePath(QStringLiteral("silent.sock")));
        // A local socket plays the sound server: it is bound and listens, but accept() is not
        // called, so a client can connect and then waits for an answer.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        auto closeSocket = qScopeGuard([fd] { ::close(fd); });
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the structure was zeroed, so the path
        // stays terminated.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        // Connections wait in the backlog, unanswered, until the socket closes.
        QCOMPARE(::listen(fd, 8), 0);
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        const QByteArray server = qgetenv("PULSE_SERVER");
        // Without a fixed driver SDL chooses one itself, and PULSE_SERVER sends a PulseAudio
        // client to the silent socket.
        qunsetenv("SDL_AUDIODRIVER");
        qputenv("PULSE_SERVER", "unix:" + path);
        auto restore = qScopeGuard([&] {
            qputenv("SDL_AUDIODRIVER", driver);
            // A null value means the variable was not set before, so it is removed again; setting
            // it to an empty string would not be the same.
            if (server.isNull())
                qunsetenv("PULSE_SERVER");
            else
                qputenv("PULSE_SERVER", server);
        });
        Mpg123Engine engine;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!engine.IsSoundDeviceReady());
        qInfo("answered after %lld ms", static_cast<long long>(clock.elapsed()));
        // Closing the socket ends the engine's attempts, so that it can go.
        closeSocket.dismiss();
        ::close(fd);
    }

    void noSoundOutputIsReported()
    {
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        {
            // The inner block ends the engine before the driver's name is restored, so it sees the
            // missing driver for its whole life.
            Mpg123Engine engine;
            EventLog log(&engine);
            engine.startDeviceCheck();
            // Asked twice because the answers come by different ways: the first from the check
            // started above, the second from a check of its own. Both must say no.
            QVERIFY(!engine.IsSoundDeviceReady());
            QVERIFY(!engine.IsSoundDeviceReady());
            SdlAudio sdl;
            QList<bool> heard;
            QVERIFY(!sdl.canPlay([&heard](bool ok) { heard.append(ok); }));
            QCOMPARE(heard, QList<bool>{false});
            const QString file = fixture("mono_8k_cbr.mp3");
            engine.SetFileName(file);
            WAIT_FOR(log, "error");
            settle();
            // The file itself opens, so the events run as far as NewStream. Only the start of the
            // sound fails, and the error takes the place of "play 0>2".
            QCOMPARE(log.events, kPlayToEnd.mid(0, 3) + QStringList(QStringLiteral("error")));
            QVERIFY(engine.GetErrorDescription().startsWith(QStringLiteral("Cannot play %1: no sound output").arg(file)));
            QCOMPARE(engine.PlayState(), int(MediaEngine::Stopped));
        }
        // Later tests need the disk driver again, as initTestCase() sets it only once.
        qputenv("SDL_AUDIODRIVER", driver);
    }
};

QTEST_GUILESS_MAIN(TestMpg123Engine)
#include "tst_mpg123_engine.moc"
