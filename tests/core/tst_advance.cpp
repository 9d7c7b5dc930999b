/*
 * Checks the index arithmetic that picks the next track, with one table for the automatic advance
 * and one for next and previous. Each row gives a playlist size and a current index, where -1
 * means nothing is selected, and the test compares the optional index that comes back.
 */
#include "core/playlist/advance.h"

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

        // A stop by the user does not advance, wherever the current track stands in the list.
        QTest::newRow("a stop by the user") << false << 3 << 0 << false << 0;
        QTest::newRow("a stop by the user on the last") << false << 3 << 2 << false << 0;
        QTest::newRow("empty playlist") << true << 0 << -1 << false << 0;
        // A single track is not repeated when it ends, whereas neighbourIndex() does return the
        // same track.
        QTest::newRow("one track") << true << 1 << 0 << false << 0;
        QTest::newRow("first of two") << true << 2 << 0 << true << 1;
        QTest::newRow("last of two wraps") << true << 2 << 1 << true << 0;
        QTest::newRow("middle") << true << 5 << 2 << true << 3;
        // With 5 tracks the last index is 4, and its successor is 0.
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
        // The leading :: is needed because this slot has the same name and would hide the function
        // under test.
        const std::optional<int> result = ::nextAdvanceIndex(streamEnded, count, current);
        QCOMPARE(result.has_value(), advances);
        // In rows that do not advance, the next column is a filler and is not compared.
        if (advances)
            QCOMPARE(*result, next);
    }

    // Next and previous from the desktop's media controls.
    void neighbourIndex_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected"); // -1: nothing to play

        QTest::newRow("empty, next") << 0 << -1 << 1 << -1;
        QTest::newRow("empty, previous") << 0 << -1 << -1 << -1;
        QTest::newRow("one track, next: itself") << 1 << 0 << 1 << 0;
        QTest::newRow("one track, previous: itself") << 1 << 0 << -1 << 0;
        QTest::newRow("middle, next") << 5 << 2 << 1 << 3;
        QTest::newRow("middle, previous") << 5 << 2 << -1 << 1;
        QTest::newRow("last, next wraps to the first") << 5 << 4 << 1 << 0;
        QTest::newRow("first, previous wraps to the last") << 5 << 0 << -1 << 4;
        QTest::newRow("none selected, next: the first") << 5 << -1 << 1 << 0;
        // Stepping back from no selection gives the last track, 4 of 5, and not a position before
        // the start.
        QTest::newRow("none selected, previous: the last") << 5 << -1 << -1 << 4;
        // Index 7 in a list of 3 is treated like no selection.
        QTest::newRow("stale index past the end, next: the first") << 3 << 7 << 1 << 0;
    }
    void neighbourIndex()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, step);
        QFETCH(int, expected);
        // An empty result becomes -1, which cannot be mistaken for a real index.
        QCOMPARE(::neighbourIndex(count, current, step).value_or(-1), expected);
    }
};

// Nothing here needs a display, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAdvance)
#include "tst_advance.moc"
