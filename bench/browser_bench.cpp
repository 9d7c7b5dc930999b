// Listing a folder of many tracks: the folder read alone, the file list filling itself, and the
// whole window opening the folder from the folder list.
//   bench_browser --benchmark_filter=List
// Time should grow linearly with the number of files (ratio near 10 from 2,000 to 20,000).

#include "app/main_window.h"
#include "ui/browser/browser.h"
#include "ui/browser/file_list.h"
#include "core/listing/folder_listing.h"
#include "platform/qt_platform.h"
#include "support/fake_engine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// One folder per size, made once: n tracks with mixed-case extensions and a tenth as many other files.
QString folderOf(int n)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    auto &dir = made[n];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QDir d(dir->path());
        for (int i = 0; i < n; ++i) {
            QFile(d.filePath(QStringLiteral("Track %1 of the album.%2").arg(n - i).arg(i % 3 ? "mp3" : "MP3")))
                .open(QIODevice::WriteOnly);
            if (i % 10 == 0)
                QFile(d.filePath(QStringLiteral("cover %1.jpg").arg(i))).open(QIODevice::WriteOnly);
        }
    }
    return dir->path();
}

// The system's own directory read, no names kept: what listing cannot beat.
void BM_ReadDirectoryOnly(benchmark::State &state)
{
    const QByteArray name = QFile::encodeName(folderOf(static_cast<int>(state.range(0))));
    const std::filesystem::path folder(name.toStdString());
    for (auto _ : state) {
        size_t entries = 0;
        for (const auto &e : std::filesystem::directory_iterator(folder))
            entries += e.path().native().size() > 0;
        benchmark::DoNotOptimize(entries);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadDirectoryOnly)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ListMp3Files(benchmark::State &state)
{
    const QString folder = folderOf(static_cast<int>(state.range(0)));
    QStringList names;
    for (auto _ : state) {
        folders::listMp3Files(folder, &names, nullptr);
        benchmark::DoNotOptimize(names.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListMp3Files)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SortLocaleAware(benchmark::State &state)
{
    QStringList names;
    folders::listMp3Files(folderOf(static_cast<int>(state.range(0))), &names, nullptr);
    std::reverse(names.begin(), names.end());
    for (auto _ : state) {
        QStringList copy = names;
        folders::sortLocaleAware(copy);
        benchmark::DoNotOptimize(copy.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortLocaleAware)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_FileListSetPath(benchmark::State &state)
{
    const QString folder = folderOf(static_cast<int>(state.range(0)));
    FileList list;
    list.resize(300, 136);
    list.show();
    for (auto _ : state) {
        list.setPath(folder);
        QCoreApplication::processEvents(); // the layout a shown list does before it paints
        benchmark::DoNotOptimize(list.count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FileListSetPath)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The user opens the folder in the folder list until the file list shows it, with the real
// platform: from the double-click to the filled lists, however the folder is read.
void BM_WindowOpensFolder(benchmark::State &state)
{
    const QString folder = folders::normalFolder(folderOf(static_cast<int>(state.range(0))));
    const QString other = folders::normalFolder(folderOf(10));
    FakeEngine engine;
    QtPlatform platform;
    frmMP3main window(&engine, platform.platform());
    window.show();
    const auto open = [&window](const QString &path) {
        window.browser()->Dir1_DblClick(path);
        while (window.controls().File1->Path() != path)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        open(folder);
        state.PauseTiming();
        open(other);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WindowOpensFolder)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
