#include "mpris_fixture.h"

#include <QScrollBar>
#include <QTest>

namespace {
QStringList messages;
void record(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages.append(text);
}
} // namespace

// Run with a session bus address that nobody answers, and with none at all: the player works as
// it does anyway, and says nothing about the bus.
class TestMprisWithoutBus : public QObject
{
    Q_OBJECT
private slots:
    void playerWorksSilently()
    {
        const QtMessageHandler previous = qInstallMessageHandler(record);
        {
            MprisFixture f;
            QVERIFY(f.settled());
            QCOMPARE(f.mpris.busState(), Mpris::BusState::Unavailable);
            f.ui->playlist->append(QStringList{"/music/a.mp3", "/music/b.mp3"});
            f.engine.startPlaying();
            f.ui->hsVol->setValue(-1500);
            QCOMPARE(f.engine.volumes.last(), -1500);
            // The component's own routines still act; there is just nobody to tell.
            f.mpris.Next();
            QCOMPARE(f.engine.opened, QStringList{"/music/a.mp3"});
            f.mpris.setVolume(1.0);
            QCOMPARE(f.ui->hsVol->value(), 0);
        }
        qInstallMessageHandler(previous);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestMprisWithoutBus)
#include "tst_mpris_without_bus.moc"
