// Random calls from the desktop's side: every method and property of the two MPRIS adaptors with
// arguments taken from the input, between engine events, playlist edits and moves of the volume
// bar, on the window's controls with a fake engine and platform and no bus. After each step the
// values the desktop reads must make sense.

#include "ui/transport/transport_panel.h"
#include "mpris/mpris.h"
#include "mpris/mpris_player_adaptor.h"
#include "mpris/mpris_root_adaptor.h"
#include "ui/playback/playback.h"
#include "ui/player/player.h"
#include "core/playlist/playlist_model.h"
#include "support/component_fixture.h"

#include <QApplication>
#include <QScrollBar>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {}
    bool empty() const { return m_pos >= m_size; }
    template <typename T>
    T take()
    {
        T value{};
        unsigned char bytes[sizeof(T)] = {};
        for (std::size_t i = 0; i < sizeof(T) && m_pos < m_size; ++i)
            bytes[i] = m_data[m_pos++];
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    QString text()
    {
        const std::size_t length = std::min<std::size_t>(take<std::uint8_t>(), m_size - std::min(m_pos, m_size));
        const auto *start = reinterpret_cast<const char *>(m_data + m_pos);
        m_pos += length;
        return QString::fromUtf8(start, static_cast<qsizetype>(length));
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The same component as the window's, with the player whose volume bar handler the volume relies on.
struct Fixture : ComponentFixture
{
    Playback playback{ctx, *controls.playlist};
    Player player{ctx, playback, controls.playerControls()};
    Mpris mpris{ctx, playback};
    MprisPlayerAdaptor *adaptor = mpris.findChild<MprisPlayerAdaptor *>();
    MprisRootAdaptor *root = mpris.findChild<MprisRootAdaptor *>();

    Fixture() { controls.MPlayer->bindTo(playback); }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A length or position the engine could report: 0 to about seven weeks, in seconds.
double engineSeconds(Input &in)
{
    return static_cast<double>(in.take<std::uint32_t>()) / 1000.0;
}

void checkValues(Fixture &f)
{
    const double volume = f.adaptor->Volume();
    check(volume >= 0 && volume <= 1);
    check(f.adaptor->Position() >= 0);
    const qlonglong length = f.adaptor->Metadata().value(QStringLiteral("mpris:length")).toLongLong();
    check(length >= 0);
    const int bar = f.ui->hsVol->value();
    check(bar >= f.ui->hsVol->minimum() && bar <= f.ui->hsVol->maximum());
    check(!f.adaptor->CanGoNext() || f.ui->playlist->count() > 0);
    check(!f.adaptor->CanGoPrevious() || f.ui->playlist->count() > 0);
    for (double seek : f.engine.seeks)
        check(seek >= 0 && seek <= static_cast<double>(kFurthestSeek) / 1e6);
    (void)f.adaptor->PlaybackStatus();
    (void)f.adaptor->CanPlay();
    (void)f.adaptor->CanPause();
    (void)f.adaptor->CanSeek();
    (void)f.root->Identity();
}

} // namespace

// fontconfig keeps some of what it matches for good: not the program's to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Offscreen widgets, and a bus address that nobody answers: the adaptors are called directly.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varnola-fuzz-bus");
    static int argc = 1;
    static char name[] = "mpris_fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at exit, after Qt's own globals have gone, that would crash.
    new QApplication(argc, argv);
    // Fonts and styles are loaded once and kept: not a leak of the run that happens to load them.
    {
        Fixture warm;
        warm.window.show();
        QCoreApplication::processEvents();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    Fixture f;
    int steps = 0;
    while (!in.empty() && steps++ < 64) {
        switch (in.take<std::uint8_t>() % 20) {
        case 0: f.adaptor->Next(); break;
        case 1: f.adaptor->Previous(); break;
        case 2: f.adaptor->Pause(); break;
        case 3: f.adaptor->PlayPause(); break;
        case 4: f.adaptor->Stop(); break;
        case 5: f.adaptor->Play(); break;
        case 6: f.adaptor->Seek(in.take<qlonglong>()); break;
        case 7: {
            const bool current = in.take<std::uint8_t>() % 2;
            const QString track = current ? f.adaptor->Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path()
                                          : QStringLiteral("/io/github/varnola/Varnola/track/%1").arg(in.take<int>());
            f.adaptor->SetPosition(QDBusObjectPath(track.isEmpty() ? QStringLiteral("/") : track), in.take<qlonglong>());
            break;
        }
        case 8: f.adaptor->OpenUri(in.text()); break;
        case 9: f.adaptor->OpenUri(QStringLiteral("file:///tmp/") + in.text()); break;
        case 10: f.adaptor->setVolume(in.take<double>()); break;
        case 11: f.adaptor->setRate(in.take<double>()); break;
        case 12: f.engine.changeState(in.take<std::uint8_t>() % 4); break;
        case 13:
            f.engine.duration = engineSeconds(in);
            f.engine.SetFileName(QStringLiteral("/music/") + in.text() + QStringLiteral(".mp3"));
            f.engine.startPlaying();
            break;
        case 14: f.engine.position = engineSeconds(in); break;
        case 15: f.engine.fail(QStringLiteral("failed")); break;
        case 16: {
            const int n = in.take<std::uint8_t>() % 4;
            for (int i = 0; i < n; ++i)
                f.ui->playlist->append(QStringLiteral("/music/%1.mp3").arg(i));
            break;
        }
        case 17: f.ui->playlist->setCurrentIndex(in.take<std::int8_t>()); break;
        case 18: f.ui->playlist->clear(); break;
        case 19: f.ui->hsVol->setValue(in.take<int>()); break;
        }
        if (steps % 8 == 0)
            QCoreApplication::processEvents();
        checkValues(f);
    }
    QCoreApplication::processEvents();
    checkValues(f);
    return 0;
}
