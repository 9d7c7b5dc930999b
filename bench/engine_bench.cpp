// CPU to play one MP3 through the whole engine (decode thread, ring, gain, SDL callback on the disk
// driver writing to /dev/null) next to libmpg123 decoding it alone and the engine's decoder alone,
// in one run. The disk driver is paced at 2 ms a device buffer, some 90 times real time: faster
// than a listener, slower than the decoder, so the callback (which never waits) always finds the
// ring full, as it does in real time.
// Usage: engine_bench FILE.mp3 [ROUNDS]; bench/engine_bench.sh makes a 10-minute file and runs it.

#include "engine/mp3_decoder.h"
#include "engine/mpg123_engine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// libmpg123 on its own, set up as the engine sets it up, output thrown away.
long long decodeAlone(const QByteArray &path)
{
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long long frames = 0;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(mh, path.constData()) == MPG123_OK && mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK) {
        std::vector<unsigned char> buffer(8192 * 4);
        for (;;) {
            size_t done = 0;
            const int err = mpg123_read(mh, buffer.data(), buffer.size(), &done);
            frames += static_cast<long long>(done) / (2 * channels);
            if (err != MPG123_OK && err != MPG123_NEW_FORMAT)
                break;
        }
    }
    mpg123_delete(mh);
    return frames;
}

// The engine's own decoder (libmpg123 behind a 64 KiB block reader) without thread, ring or
// device: what is left between this and the engine is the cost of the sound path itself.
long long decodeWithEngineReader(const QByteArray &path)
{
    Mp3Decoder decoder;
    if (!decoder.openFile(path.toStdString()))
        return 0;
    std::vector<std::int16_t> buffer(8192 * 2);
    long long frames = 0;
    while (const std::size_t n = decoder.read(buffer.data(), 8192))
        frames += static_cast<long long>(n);
    return frames;
}

bool playThroughEngine(const QString &path)
{
    Mpg123Engine engine;
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&engine, &MediaEngine::EndOfStream, &loop, [&] { ended = true; });
    QObject::connect(&engine, &MediaEngine::PlayStateChange, &loop, [&](int, int state) {
        if (state == MediaEngine::Stopped)
            loop.quit();
    });
    QObject::connect(&engine, &MediaEngine::EngineError, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, &engine, [&] { engine.SetFileName(path); });
    loop.exec();
    return ended;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIODELAY", "2");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.mp3 [ROUNDS]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    // CPU seconds per round: libmpg123 alone, the engine's decoder alone, the whole engine.
    std::vector<double> alone;
    std::vector<double> reader;
    std::vector<double> engine;
    std::printf("%-6s %12s %12s %12s %10s %10s\n", "round", "libmpg123 s", "decoder s", "engine s",
                "eng/lib", "eng/dec");
    for (int r = 1; r <= rounds; ++r) {
        double t = processCpuSeconds();
        const long long frames = decodeAlone(QFile::encodeName(path));
        alone.push_back(processCpuSeconds() - t);
        t = processCpuSeconds();
        const long long sameFrames = decodeWithEngineReader(QFile::encodeName(path));
        reader.push_back(processCpuSeconds() - t);
        t = processCpuSeconds();
        if (!playThroughEngine(path) || frames == 0 || frames != sameFrames) {
            std::fprintf(stderr, "the engine did not play %s to its end\n", argv[1]);
            return 1;
        }
        engine.push_back(processCpuSeconds() - t);
        std::printf("%-6d %12.3f %12.3f %12.3f %10.3f %10.3f\n", r, alone.back(), reader.back(), engine.back(),
                    engine.back() / alone.back(), engine.back() / reader.back());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double a = median(alone);
    const double d = median(reader);
    const double e = median(engine);
    std::printf("%-6s %12.3f %12.3f %12.3f %10.3f %10.3f   (goal: engine <= 1.15 x libmpg123 alone)\n", "median",
                a, d, e, e / a, e / d);
    return 0;
}
