/*
 * Table-driven check of the function that picks the playlist row to play when playback stops. Each
 * row feeds three inputs, and the test compares first whether a row comes back and then which one.
 */
#include "player/advance.h"

#include <QTest>

class TestAdvance : public QObject
{
    Q_OBJECT
private slots:
    void nextAdvanceIndex_data()
    {
        QTest::addColumn<bool>("streamEnded");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("advances");
        QTest::addColumn<int>("next");

        // In rows that expect no advance the last column is only a filler and is not compared.
        QTest::newRow("a stop by the user") << false << 3 << 0 << false << 0;
        QTest::newRow("a stop by the user on the last") << false << 3 << 2 << false << 0;
        QTest::newRow("empty playlist") << true << 0 << -1 << false << 0;
        QTest::newRow("one track") << true << 1 << 0 << false << 0;
        QTest::newRow("first of two") << true << 2 << 0 << true << 1;
        QTest::newRow("last of two wraps") << true << 2 << 1 << true << 0;
        QTest::newRow("middle") << true << 5 << 2 << true << 3;
        QTest::newRow("last wraps to the first") << true << 5 << 4 << true << 0;
        QTest::newRow("nothing selected: the first") << true << 5 << -1 << true << 0;
    }
    void nextAdvanceIndex()
    {
        QFETCH(bool, streamEnded);
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(bool, advances);
        QFETCH(int, next);
        // The leading :: is needed: unqualified, the name would find this test slot, which takes
        // no arguments.
        const std::optional<int> result = ::nextAdvanceIndex(streamEnded, count, current);
        QCOMPARE(result.has_value(), advances);
        if (advances)
            QCOMPARE(*result, next);
    }
};

QTEST_GUILESS_MAIN(TestAdvance)
#include "tst_advance.moc"
