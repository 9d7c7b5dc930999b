// Reading and writing .m3u playlists, and loading one into the window, at 10,000 and 100,000
// entries. The per-entry time should not grow with the size: loading is one pass.
#include "app/main_window.h"
#include "core/playlist/playlist_model.h"
#include "core/m3u/m3u.h"
#include "ui/playlist_files/playlist_files.h"
#include "support/fake_engine.h"
#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Every path is distinct because the last field is i itself, while artists, albums and track
// numbers repeat: i = 1000 gives "Artist 3/Album 21/01 - Track título 1000.mp3". The í keeps the
// text from being pure ASCII, so encoding it is part of the work.
QStringList tracks(int n)
{
    QStringList items;
    items.reserve(n);
    for (int i = 0; i < n; ++i)
        items.append(QStringLiteral("/home/listener/Music/Artist %1/Album %2/%3 - Track título %4.mp3")
                         .arg(i % 997).arg(i % 89).arg(i % 20 + 1, 2, 10, QLatin1Char('0')).arg(i));
    return items;
}

// The returned path is good only while dir lives, since QTemporaryDir deletes its folder when
// destroyed. A failed write aborts the run, as there would be nothing to measure.
QString writePlaylist(const QTemporaryDir &dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("list%1.m3u").arg(n));
    QSaveFile file(path);
    if (!m3u::save(file, tracks(n)))
        qFatal("cannot write the benchmark playlist");
    return path;
}

// Call it after the timed loop, when iterations() is final; bytes is the size of one pass. With
// 10,000 entries and 50 iterations it reports 500,000 items.
void setCounters(benchmark::State &state, qint64 bytes)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(state.range(0));
}

void BM_M3uParse(benchmark::State &state)
{
    // The input is built before the loop, so only the parsing is timed.
    const QByteArray bytes = m3u::serialize(tracks(int(state.range(0))), m3u::Encoding::System);
    const QString folder = QStringLiteral("/home/listener/Playlists");
    for (auto _ : state)
        benchmark::DoNotOptimize(m3u::parse(bytes, m3u::Encoding::System, folder));
    setCounters(state, bytes.size());
}

void BM_M3uSerialize(benchmark::State &state)
{
    const QStringList items = tracks(int(state.range(0)));
    // Carries the size out of the loop, where each pass's buffer dies; the items don't change, so
    // the last pass speaks for all.
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = m3u::serialize(items, m3u::Encoding::System);
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    setCounters(state, bytes);
}

void BM_M3uReadFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writePlaylist(dir, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(m3u::readFile(path));
    setCounters(state, QFileInfo(path).size());
}

void BM_M3uSaveFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList items = tracks(int(state.range(0)));
    const QString path = dir.filePath(QStringLiteral("out.m3u"));
    for (auto _ : state) {
        // Every pass saves to the same path with its own QSaveFile, whose construction is timed
        // too.
        QSaveFile file(path);
        if (!m3u::save(file, items))
            state.SkipWithError("save failed");
    }
    setCounters(state, QFileInfo(path).size());
}

// LoadPlaylistFromPath on a fresh window: read, fill the list, select and play the first track,
// slide the panel open.
void BM_LoadIntoWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writePlaylist(dir, int(state.range(0)));
    for (auto _ : state) {
        // A new window per pass gives each load an empty list; building it stays off the clock.
        // The fakes are declared before the window that uses them, so they outlive it.
        state.PauseTiming();
        FakeEngine engine;
        FakePlatform fake;
        auto w = std::make_unique<frmMP3main>(&engine, fake.platform());
        w->show();
        // Handles the events raised by show() now, or the window's first layout and paint would
        // count as loading time.
        QCoreApplication::processEvents();
        // LoadPlaylistFromPath takes no argument; the path is handed over here beforehand.
        w->setPendingPath(path);
        state.ResumeTiming();

        w->playlistFiles()->LoadPlaylistFromPath();
        QCoreApplication::processEvents(); // the list view lays out and paints the new rows

        state.PauseTiming();
        // A time counts only if all n rows arrived and exactly one file was opened.
        if (w->controls().playlist->count() != state.range(0) || engine.opened.size() != 1)
            state.SkipWithError("the playlist did not load");
        w.reset();
        state.ResumeTiming();
    }
    setCounters(state, QFileInfo(path).size());
}

} // namespace

// Arg becomes range(0). Complexity fits the two sizes to a straight line, so 4 ms at 10,000
// entries should go with about 40 ms at 100,000.
BENCHMARK(BM_M3uParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_M3uSerialize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_M3uReadFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_M3uSaveFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LoadIntoWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
