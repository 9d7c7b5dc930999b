// Playlist edits at 10,000 and 100,000 tracks, on the model alone (view:0) and through the main
// window's list view shown offscreen with the panel open (view:1), where every edit is followed
// by the events that lay out and paint the list. Each edit's cost should grow with the list's
// length, not faster: from 10,000 to 100,000 tracks the times should grow about tenfold.
#include "app/main_window.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_panel.h"
#include "support/fake_engine.h"
#include "support/fake_platform.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QStringList tracks(int first, int n)
{
    QStringList items;
    items.reserve(n);
    for (int i = first; i < first + n; ++i)
        items.append(QStringLiteral("/home/listener/Music/Artist %1/Album %2/Track %3.mp3")
                         .arg(i % 997).arg(i % 89).arg(i));
    return items;
}

// The playlist a benchmark works on: a bare model, or the one the shown window's list displays.
class Playlist
{
public:
    explicit Playlist(bool throughView)
    {
        if (!throughView) {
            m_bare = std::make_unique<PlaylistModel>();
            return;
        }
        m_window = std::make_unique<frmMP3main>(&m_engine, m_fake.platform());
        m_window->show();
        m_window->playlistPanel()->ShowPlaylistPanel();
        settle();
    }
    PlaylistModel &model() { return m_window ? *m_window->controls().playlist : *m_bare; }
    void clear()
    {
        if (m_window)
            m_window->playlistPanel()->ClearPlaylist();
        else
            m_bare->clear();
    }
    // Lets the list view do the layout and painting the last edit asked for.
    void settle()
    {
        if (m_window)
            QCoreApplication::processEvents();
    }
    void fill(int n)
    {
        model().append(tracks(model().count(), n - model().count()));
        settle();
    }

private:
    FakeEngine m_engine;
    FakePlatform m_fake;
    std::unique_ptr<frmMP3main> m_window;
    std::unique_ptr<PlaylistModel> m_bare;
};

// Appending every track one at a time, as dropped files and the browser add them.
void BM_AppendOneByOne(benchmark::State &state)
{
    const int n = int(state.range(0));
    Playlist list(state.range(1) != 0);
    const QStringList items = tracks(0, n);
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        list.settle();
        state.ResumeTiming();
        for (const QString &path : items)
            list.model().append(path);
        list.model().setCurrentIndex(0);
        list.settle();
    }
}

// The last track to the top: the longest move there is.
void BM_MoveSelectionToTop(benchmark::State &state)
{
    const int n = int(state.range(0));
    Playlist list(state.range(1) != 0);
    list.fill(n);
    list.model().setCurrentIndex(n - 1); // stays at the last index after each move
    for (auto _ : state) {
        list.model().MoveSelectionToTop();
        list.settle();
    }
}

void BM_MoveSelectionToBottom(benchmark::State &state)
{
    const int n = int(state.range(0));
    Playlist list(state.range(1) != 0);
    list.fill(n);
    list.model().setCurrentIndex(0);
    for (auto _ : state) {
        list.model().MoveSelectionToBottom();
        list.settle();
    }
}

// One track removed from the middle per iteration; the list is topped up now and then so that
// it stays within 1 % of its nominal length.
void BM_RemoveSelectionFromMiddle(benchmark::State &state)
{
    const int n = int(state.range(0));
    Playlist list(state.range(1) != 0);
    list.fill(n);
    for (auto _ : state) {
        if (list.model().count() < n - n / 100) {
            state.PauseTiming();
            list.fill(n);
            state.ResumeTiming();
        }
        list.model().setCurrentIndex(list.model().count() / 2);
        list.model().RemoveSelection();
        list.settle();
    }
}

void BM_ClearPlaylist(benchmark::State &state)
{
    const int n = int(state.range(0));
    Playlist list(state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        list.fill(n);
        list.model().setCurrentIndex(n / 2);
        list.settle();
        state.ResumeTiming();
        list.clear();
        list.settle();
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"n", "view"})->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_AppendOneByOne)->Apply(sizes);
BENCHMARK(BM_MoveSelectionToTop)->Apply(sizes);
BENCHMARK(BM_MoveSelectionToBottom)->Apply(sizes);
BENCHMARK(BM_RemoveSelectionFromMiddle)->Apply(sizes);
BENCHMARK(BM_ClearPlaylist)->Apply(sizes);
