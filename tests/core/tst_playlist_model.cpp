/*
 * Checks how the playlist model keeps its items, its selected index and its Click reports in step.
 * A fixture fills a model and selects an item, a test makes one change, and the resulting list,
 * selection and reported indexes are compared with the row's expectations. An index of -1 stands
 * for no selection. The selection commands and the plain structural changes follow different rules
 * about where the selection ends up, so they have separate tables. The remaining tests look at the
 * signals sent to views, at large lists and at long texts.
 */
#include "core/playlist/playlist_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
const QStringList kFour{"T1", "T2", "T3", "T4"};

// A model holding items with index selected (-1: none); the Click spy starts after set-up.
struct Fixture
{
    // Members are destroyed in reverse order, so the model must come first: the tester and the spy
    // both watch it and go before it does.
    PlaylistModel model;
    // Listens to the model's signals and checks that its rows and indexes stay consistent, turning
    // a violation into a test failure.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Held by pointer because it can be created only at the end of the constructor. As a plain
    // member it would also record reports caused by the set-up.
    std::unique_ptr<QSignalSpy> clicks;

    Fixture(const QStringList &items, int selected)
    {
        // The items must be there before the selection, since an index outside the list is
        // ignored.
        model.append(items);
        model.setCurrentIndex(selected);
        clicks = std::make_unique<QSignalSpy>(&model, &PlaylistModel::Click);
    }
    // Returns the index carried by each Click since set-up, in the order sent.
    QList<int> reported() const
    {
        QList<int> out;
        for (const QList<QVariant> &args : *clicks)
            out.append(args.at(0).toInt());
        return out;
    }
};
} // namespace

class TestPlaylistModel : public QObject
{
    Q_OBJECT
private slots:
    void edits_data()
    {
        // Each row gives a list, the selected index and a command, then the state expected
        // afterwards.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<bool>("reports"); // whether the edit ends by reporting the selection

        const QStringList three{"T1", "T2", "T3"};
        const QStringList none{};
        // Moving up swaps the item with its neighbour and the selection goes along: T3 moves from
        // index 2 to 1.
        QTest::newRow("up: last") << three << 2 << "up" << QStringList{"T1", "T3", "T2"} << 1 << true;
        QTest::newRow("up: middle") << three << 1 << "up" << QStringList{"T2", "T1", "T3"} << 0 << true;
        // At the edge, or with nothing selected, the command changes nothing and sends no report.
        QTest::newRow("up: first") << three << 0 << "up" << three << 0 << false;
        QTest::newRow("up: none selected") << three << -1 << "up" << three << -1 << false;
        QTest::newRow("up: empty") << none << -1 << "up" << none << -1 << false;
        QTest::newRow("down: first") << three << 0 << "down" << QStringList{"T2", "T1", "T3"} << 1 << true;
        QTest::newRow("down: middle") << three << 1 << "down" << QStringList{"T1", "T3", "T2"} << 2 << true;
        QTest::newRow("down: last") << three << 2 << "down" << three << 2 << false;
        QTest::newRow("down: none selected") << three << -1 << "down" << three << -1 << false;
        QTest::newRow("down: empty") << none << -1 << "down" << none << -1 << false;
        QTest::newRow("down: only item") << QStringList{"T1"} << 0 << "down" << QStringList{"T1"} << 0 << false;

        // To top or bottom, the selection stays at the old index.
        QTest::newRow("top: third") << kFour << 2 << "top" << QStringList{"T3", "T1", "T2", "T4"} << 2 << true;
        // T4 goes to the front while the index stays 3, where T3 now stands. The selection has
        // therefore passed to another track.
        QTest::newRow("top: last") << kFour << 3 << "top" << QStringList{"T4", "T1", "T2", "T3"} << 3 << true;
        // The list does not change, yet the selection is reported, unlike "up" on the first item.
        QTest::newRow("top: first") << kFour << 0 << "top" << kFour << 0 << true;
        QTest::newRow("top: none selected") << kFour << -1 << "top" << kFour << -1 << false;
        QTest::newRow("top: empty") << none << -1 << "top" << none << -1 << false;
        QTest::newRow("bottom: second") << kFour << 1 << "bottom" << QStringList{"T1", "T3", "T4", "T2"} << 1 << true;
        // T1 goes to the end and index 0 now holds T2, so repeating the command would send T2
        // next.
        QTest::newRow("bottom: first") << kFour << 0 << "bottom" << QStringList{"T2", "T3", "T4", "T1"} << 0 << true;
        QTest::newRow("bottom: last") << kFour << 3 << "bottom" << kFour << 3 << true;
        QTest::newRow("bottom: none selected") << kFour << -1 << "bottom" << kFour << -1 << false;
        QTest::newRow("bottom: empty") << none << -1 << "bottom" << none << -1 << false;

        // Removal selects the item before the removed one. For the first item there is none, so
        // index 0 stays and now means T2.
        QTest::newRow("remove: first") << three << 0 << "remove" << QStringList{"T2", "T3"} << 0 << true;
        QTest::newRow("remove: middle") << three << 1 << "remove" << QStringList{"T1", "T3"} << 0 << true;
        QTest::newRow("remove: last") << three << 2 << "remove" << QStringList{"T1", "T2"} << 1 << true;
        // With the list empty, the selection becomes -1, and that is reported as well.
        QTest::newRow("remove: only item") << QStringList{"T1"} << 0 << "remove" << none << -1 << true;
        QTest::newRow("remove: none selected") << three << -1 << "remove" << three << -1 << false;
        QTest::newRow("remove: empty") << none << -1 << "remove" << none << -1 << false;

        // Clearing reports -1 only if something was selected; the next row clears a full list
        // without a report.
        QTest::newRow("clear") << three << 1 << "clear" << none << -1 << true;
        QTest::newRow("clear: none selected") << three << -1 << "clear" << none << -1 << false;
        QTest::newRow("clear: empty") << none << -1 << "clear" << none << -1 << false;

        // The same path twice: only the selected occurrence moves or goes.
        const QStringList dup{"A", "B", "C", "A"};
        // A search for the text "A" would find index 0 and move the wrong item, so the commands
        // have to work by index.
        QTest::newRow("dup: up last A") << dup << 3 << "up" << QStringList{"A", "B", "A", "C"} << 2 << true;
        QTest::newRow("dup: down first A") << dup << 0 << "down" << QStringList{"B", "A", "C", "A"} << 1 << true;
        QTest::newRow("dup: top last A") << dup << 3 << "top" << QStringList{"A", "A", "B", "C"} << 3 << true;
        QTest::newRow("dup: bottom first A") << dup << 0 << "bottom" << QStringList{"B", "C", "A", "A"} << 0 << true;
        QTest::newRow("dup: remove first A") << dup << 0 << "remove" << QStringList{"B", "C", "A"} << 0 << true;
        QTest::newRow("dup: remove last A") << dup << 3 << "remove" << QStringList{"A", "B", "C"} << 2 << true;
    }
    void edits()
    {
        QFETCH(QStringList, before);
        QFETCH(int, selected);
        QFETCH(QString, edit);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        QFETCH(bool, reports);

        Fixture f(before, selected);
        // The words here must match those in the table, because any other word falls through to
        // clear().
        if (edit == "up")
            f.model.MoveSelectionUp();
        else if (edit == "down")
            f.model.MoveSelectionDown();
        else if (edit == "top")
            f.model.MoveSelectionToTop();
        else if (edit == "bottom")
            f.model.MoveSelectionToBottom();
        else if (edit == "remove")
            f.model.RemoveSelection();
        else
            f.model.clear();

        QCOMPARE(f.model.items(), after);
        QCOMPARE(f.model.currentIndex(), selectedAfter);
        // For a selection of -1, value() returns a default-constructed string, so the model must
        // give an empty text when nothing is selected.
        QCOMPARE(f.model.currentText(), after.value(selectedAfter));
        // Only the last report is compared, so an edit may report passing selections as long as it
        // ends on the right one. The check for an empty list must come first, since last() needs
        // an element.
        if (reports) {
            QVERIFY(!f.reported().isEmpty());
            QCOMPARE(f.reported().last(), selectedAfter);
        } else {
            QVERIFY(f.reported().isEmpty());
        }
    }

    void dragged_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("pressIndex");
        QTest::addColumn<int>("clickIndex");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");

        // The second index is the item's final place, counted after it has been taken out: T2
        // leaves index 1 and ends at index 3, behind T4.
        QTest::newRow("down 1 to 3") << kFour << 1 << 3 << QStringList{"T1", "T3", "T4", "T2"} << 3;
        QTest::newRow("up 3 to 0") << kFour << 3 << 0 << QStringList{"T4", "T1", "T2", "T3"} << 0;
        QTest::newRow("next neighbour") << kFour << 0 << 1 << QStringList{"T2", "T1", "T3", "T4"} << 1;
        QTest::newRow("same item") << kFour << 2 << 2 << kFour << 2;
        QTest::newRow("press outside") << kFour << -1 << 2 << kFour << 2;
        // The valid indexes are 0 to 3, so 4 is refused and the selection stays where the fixture
        // put it, at 2.
        QTest::newRow("release past the end") << kFour << 1 << 4 << kFour << 2;
        QTest::newRow("empty list") << QStringList{} << -1 << 0 << QStringList{} << -1;
        // Indexes left over from an earlier, longer list must do nothing when the list is empty.
        QTest::newRow("empty list, stale click") << QStringList{} << 0 << 3 << QStringList{} << -1;
    }
    void dragged()
    {
        QFETCH(QStringList, before);
        QFETCH(int, pressIndex);
        QFETCH(int, clickIndex);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);

        // Index 2 is selected at the start, so a refused drag can be told from one that changes
        // the selection.
        Fixture f(before, before.isEmpty() ? -1 : 2);
        const bool moved = f.model.MoveDraggedItem(pressIndex, clickIndex);
        // The items in each list differ, so a real move always changes the order, and the return
        // value can be checked against that.
        QCOMPARE(moved, before != after);
        QCOMPARE(f.model.items(), after);
        QCOMPARE(f.model.currentIndex(), selectedAfter);
        if (moved) // the pressed item is made current, then the place it went to
            QCOMPARE(f.reported(), (QList<int>{pressIndex, clickIndex}));
        else
            QVERIFY(f.reported().isEmpty());
    }

    // Structural changes keep the selection on its track and report the new index.
    void selectionFollowsItsTrack_data()
    {
        // Every row starts from T1 to T4 with T3 selected at index 2. A report is expected when
        // that index changes or is selected again.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QList<int>>("reports");

        QTest::newRow("insert above") << "insert 0" << 3 << QList<int>{3};
        // The new item takes index 2 and pushes T3 to 3. Inserting at 3 leaves T3 in place and
        // sends no report.
        QTest::newRow("insert at it") << "insert 2" << 3 << QList<int>{3};
        QTest::newRow("insert below") << "insert 3" << 2 << QList<int>{};
        QTest::newRow("append") << "insert 4" << 2 << QList<int>{};
        QTest::newRow("insert past the end") << "insert 9" << 2 << QList<int>{};
        QTest::newRow("remove above") << "remove 0" << 1 << QList<int>{1};
        // Removing the selected item this way leaves no selection, whereas RemoveSelection picks a
        // neighbour.
        QTest::newRow("remove it") << "remove 2" << -1 << QList<int>{-1};
        QTest::newRow("remove below") << "remove 3" << 2 << QList<int>{};
        QTest::newRow("remove outside") << "remove 4" << 2 << QList<int>{};
        QTest::newRow("move it") << "move 2 0" << 0 << QList<int>{0};
        // Moving T1 to the end gives T2, T3, T4, T1, so T3 slips from index 2 to 1 without being
        // moved itself.
        QTest::newRow("move one over it, down") << "move 0 3" << 1 << QList<int>{1};
        // Moving T4 to index 1 gives T1, T4, T2, T3, which pushes T3 to index 3.
        QTest::newRow("move one over it, up") << "move 3 1" << 3 << QList<int>{3};
        QTest::newRow("move others") << "move 0 1" << 2 << QList<int>{};
        QTest::newRow("move outside") << "move 0 4" << 2 << QList<int>{};
        QTest::newRow("select outside") << "select 4" << 2 << QList<int>{};
        // -1 is the only negative index with a meaning; anything lower is ignored like one past
        // the end.
        QTest::newRow("select below -1") << "select -2" << 2 << QList<int>{};
        // Selecting the current item again is still reported, so a listener hears about a repeated
        // choice.
        QTest::newRow("select the same") << "select 2" << 2 << QList<int>{2};
    }
    void selectionFollowsItsTrack()
    {
        QFETCH(QString, change);
        QFETCH(int, selectedAfter);
        QFETCH(QList<int>, reports);

        Fixture f(kFour, 2);
        const QStringList words = change.split(' ');
        // A missing word gives 0, so b is 0 for the changes that take one index and is not used
        // there.
        const int a = words.value(1).toInt();
        const int b = words.value(2).toInt();
        if (words[0] == "insert")
            f.model.insert(a, QStringLiteral("new"));
        else if (words[0] == "remove")
            f.model.removeAt(a);
        else if (words[0] == "move")
            f.model.move(a, b);
        else
            f.model.setCurrentIndex(a);
        QCOMPARE(f.model.currentIndex(), selectedAfter);
        QCOMPARE(f.reported(), reports);
        // Checks that the index still points at the same track. When T3 itself was removed the
        // index is -1 and there is no text to compare.
        if (selectedAfter >= 0 && words[0] != "select")
            QCOMPARE(f.model.currentText(), QStringLiteral("T3"));
    }

    // Clearing is one reset and moves are one row move, so the view never sees the list shrink
    // or grow item by item.
    void editsAreSingleModelChanges()
    {
        Fixture f(kFour, 1);
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&f.model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
        // The order is chosen so that each command really moves a row. The list goes from T2, T1,
        // T3, T4 to T2, T3, T4, T1, then T3, T2, T4, T1, and back to T2, T3, T4, T1, with the
        // selection at 1, 1, 0 and 1.
        f.model.MoveSelectionToTop();
        f.model.MoveSelectionToBottom();
        f.model.MoveSelectionUp();
        f.model.MoveSelectionDown();
        QCOMPARE(moved.size(), 4);
        f.model.clear();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(inserted.size(), 0);
    }

    // Indexes are not limited to 16 bits.
    void largePlaylist()
    {
        // 40000 items go beyond 32767, the largest signed 16-bit value. Each text holds its
        // original index, which makes a misplaced item easy to spot.
        QStringList many;
        for (int i = 0; i < 40000; ++i)
            many.append(QStringLiteral("/m/%1.mp3").arg(i));
        PlaylistModel model;
        model.append(many);
        model.setCurrentIndex(39999);
        QCOMPARE(model.currentText(), QStringLiteral("/m/39999.mp3"));
        model.MoveSelectionToTop();
        QCOMPARE(model.item(0), QStringLiteral("/m/39999.mp3"));
        // The index stays 39999 after the move to the top, and the item that was at 39998 has
        // shifted down into it.
        QCOMPARE(model.currentText(), QStringLiteral("/m/39998.mp3"));
        QVERIFY(model.MoveDraggedItem(0, 35000));
        QCOMPARE(model.item(35000), QStringLiteral("/m/39999.mp3"));
        QCOMPARE(model.currentIndex(), 35000);
        model.RemoveSelection();
        QCOMPARE(model.count(), 39999);
        // Removing the item at 35000 selects the one before it, as in the small lists.
        QCOMPARE(model.currentIndex(), 34999);
    }

    // A row shows a bounded text; the item itself, played and saved, stays whole.
    void longItemsAreElidedOnlyOnScreen()
    {
        // The path has 3 + 3000 + 9 = 3012 characters, far over the 256 allowed on screen.
        const QString longPath = QStringLiteral("/m/") + QString(3000, u'x') + QStringLiteral("/Song.mp3");
        PlaylistModel model;
        model.append(QStringList{longPath, QStringLiteral("/m/a.mp3")});
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
            const QString shown = model.data(model.index(0), role).toString();
            // The shortened text must keep both ends, so the start of the path and the file name
            // remain readable in the row and in its tooltip.
            QVERIFY(shown.size() <= 256);
            QVERIFY(shown.startsWith(QStringLiteral("/m/xxx")));
            QVERIFY(shown.endsWith(QStringLiteral("x/Song.mp3")));
            QCOMPARE(model.data(model.index(1), role).toString(), QStringLiteral("/m/a.mp3"));
        }
        QCOMPARE(model.item(0), longPath);
    }
};

// The model and its tester need no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPlaylistModel)
#include "tst_playlist_model.moc"
