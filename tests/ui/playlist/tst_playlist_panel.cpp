/*
 * Checks the playlist panel by sending synthetic mouse, key and drop events to its list, or
 * triggering its menu actions, and comparing the model, the view's selection and the fakes'
 * records afterwards. The two base fixtures differ in how much of the program stands behind the
 * panel, and OpenPanelIn adds the same filled, shown list and the same mouse helpers to either.
 * Tests that need only the panel use OpenPanel, while those that go on into the player, the help
 * or the loading of playlists use OpenWindowPanel. Slots ending in _data supply rows to the test
 * of the same name, and a fixture is built afresh inside each test, so no state passes between
 * rows.
 */
#include "core/paths/paths.h"
#include "platform/twips.h"
#include "ui/player/player.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_panel.h"
#include "ui/playlist/playlist_view.h"
#include "support/component_fixture.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {
// Row numbers start at 0 and the names at 1, so row 2 holds T3. These tests compare the paths only
// as text.
const QStringList kFour{"/m/T1.mp3", "/m/T2.mp3", "/m/T3.mp3", "/m/T4.mp3"};

// The panel on a fake context.
struct PanelFixture : ComponentFixture
{
    using ComponentFixture::ComponentFixture;
    // Built after the base class, whose ctx and controls it takes, and destroyed before them.
    PlaylistPanel panelUnderTest{ctx, controls.playlistPanelControls()};
    PlaylistPanel *panel() { return &panelUnderTest; }
};

// The panel in the whole window, for the flows that go on into other components.
struct WindowPanelFixture : WindowFixture
{
    using WindowFixture::WindowFixture;
    // Has the same name and result type as in PanelFixture, which lets OpenPanelIn call it without
    // knowing which fixture it extends.
    PlaylistPanel *panel() { return w->playlistPanel(); }
};

// Shown offscreen with the playlist panel open and the list filled.
template <typename Fixture>
struct OpenPanelIn : Fixture
{
    // A selected value of -1 leaves the list without a selection; files goes on to the base
    // fixture untouched. The this-> in the body is required because the base is a template
    // parameter, so its members are not looked up by plain name.
    explicit OpenPanelIn(const QStringList &tracks = {}, int selected = -1, const QStringList &files = {})
        : Fixture(files)
    {
        // The order counts: the rows must be in the model before one of them can be made current,
        // and the panel is open before events are processed, so the list is laid out as a visible
        // widget.
        this->top->show();
        this->panel()->ShowPlaylistPanel();
        this->ui->playlist->append(tracks);
        this->ui->playlist->setCurrentIndex(selected);
        // Lets pending show and layout events run, so that the item rectangles used by the mouse
        // helpers are settled before the first press.
        QCoreApplication::processEvents();
    }
    QListView *list() const { return this->ui->lstPlaylist; }
    QPoint centreOf(int row) const
    {
        // Tests with an empty list also ask for row 0. There is no item to find then, but the
        // result still serves as a position to send the event to.
        return list()->visualRect(this->ui->playlist->index(row, 0)).center();
    }
    QPoint belowTheItems() const
    {
        // Two pixels above the lower edge. This is blank area only while the items do not fill the
        // viewport, so a test that adds many more tracks could hit an item here.
        return QPoint(10, list()->viewport()->height() - 2);
    }
    // Mouse events go to the list's viewport, as the window system would send them.
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers directly and returns after the handlers have run, so a test can check
        // the outcome on the next line without waiting.
        QWidget *target = list()->viewport();
        // The button argument is the one that changed and buttons is what is held once the event
        // has happened. A press therefore carries its button in both, a release carries NoButton
        // in the second, and a move carries NoButton in the first.
        QMouseEvent e(type, at, target->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(target, &e);
    }
    void press(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, button, button, at);
    }
    void release(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, at);
    }
    // Only reports the left button as held; a real drag needs press() before it and release()
    // after it.
    void dragOver(const QPoint &at) { mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at); }
    // Follows Qt's own sequence, in which the second press arrives as a MouseButtonDblClick
    // instead of another MouseButtonPress. The panel therefore sees two releases but one ordinary
    // press.
    void doubleClick(const QPoint &at)
    {
        press(at);
        release(at);
        mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
        release(at);
    }
    // Returns the row, -1 for no selection and -2 for several. The -2 keeps a multiple selection
    // from passing as either a valid row or the model's own "none".
    int selectedInView() const
    {
        const QModelIndexList rows = list()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : (rows.isEmpty() ? -1 : -2);
    }
};
using OpenPanel = OpenPanelIn<PanelFixture>;
using OpenWindowPanel = OpenPanelIn<WindowPanelFixture>;

// The caller owns the result. Tests that pass uriList(...).get() straight into a handler keep the
// data only until that statement ends.
std::unique_ptr<QMimeData> uriList(const QStringList &uris)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &u : uris)
        urls.append(QUrl(u));
    // Stores the addresses as a URL list, the form in which file managers and browsers hand over
    // dropped items.
    data->setUrls(urls);
    return data;
}

// One state of the panel as seen at a height change of the window during a slide.
struct SlideStep
{
    // In pixels, whereas the panel's slide is reckoned in twips; the test converts before
    // comparing.
    int height;
    QString caption;
    bool buttonEnabled;
    bool listVisible;
};

// Watches the window from outside by an event filter and takes one SlideStep for each resize. It
// is declared after the fixture in the test, so it goes away before the window it points to.
class SlideRecorder : public QObject
{
public:
    explicit SlideRecorder(frmMP3main *window)
        : w(window)
    {
        // The filter sees each resize before the window does, but the window's height() already
        // has the new value by then.
        w->installEventFilter(this);
    }
    QList<SlideStep> steps;
    // When set, the playlist button is clicked again at each step. The button is disabled during
    // the slide, so these clicks must start nothing; a second slide nested in the first would show
    // up as extra steps.
    bool clickDuringSlide = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A resize event comes only when the size changes, so setting the height it already has
        // leaves no entry in steps.
        if (watched == w && event->type() == QEvent::Resize) {
            const MainControls &ui = w->controls();
            // Taken before the extra click, so that the entry shows the state the slide itself
            // produced.
            steps.append({w->height(), ui.cmdPlaylist->text(), ui.cmdPlaylist->isEnabled(),
                          ui.lstPlaylist->isVisible()});
            if (clickDuringSlide)
                QTest::mouseClick(ui.cmdPlaylist, Qt::LeftButton);
        }
        // False passes the event on; returning true would keep the window from handling its own
        // resize.
        return false;
    }

private:
    frmMP3main *w;
};
} // namespace

class TestPlaylistPanel : public QObject
{
    Q_OBJECT
private slots:
    // The slide: 41 growth steps of 30 twips after a first setting that leaves the height, the
    // button disabled throughout, the caption changed only at the end.
    void slideOpensAndShuts()
    {
        // Uses WindowFixture directly because OpenPanelIn would already have opened the panel, and
        // this test has to start with it shut.
        WindowFixture f;
        frmMP3main &w = *f.w;
        w.show();
        // Both units are noted after show() and before the first click, as the base for the steps
        // and for the return to the old height.
        const int startTwips = w.heightTwips();
        const int start = w.height();
        SlideRecorder rec(&w);
        rec.clickDuringSlide = true;

        // The whole slide runs inside this click, which is why the recorder can be read right
        // after it with no event loop in between.
        QTest::mouseClick(f.ui->cmdPlaylist, Qt::LeftButton);
        QCOMPARE(rec.steps.size(), 41);
        for (int k = 0; k < 41; ++k) {
            // Each height is converted from the running total in twips, not summed from rounded
            // pixel steps, so rounding errors cannot add up. For k = 0 the total is the start plus
            // 30, for k = 40 the start plus 1230.
            QCOMPARE(rec.steps[k].height, twips::toPixels(startTwips + 30 * (k + 1)));
            QCOMPARE(rec.steps[k].caption, QStringLiteral("View Playlist"));
            QVERIFY(!rec.steps[k].buttonEnabled);
            QVERIFY(rec.steps[k].listVisible);
        }
        QCOMPARE(w.height(), start + twips::toPixels(1230));
        QCOMPARE(f.ui->cmdPlaylist->text(), QStringLiteral("Hide Playlist"));
        QVERIFY(f.ui->cmdPlaylist->isEnabled());
        // isOpen() is compared along with the caption, since the two have to agree at both ends of
        // the slide.
        QVERIFY(w.playlistPanel()->isOpen());

        // Empties the record so that the count of 41 below belongs to the closing slide alone.
        rec.steps.clear();
        QTest::mouseClick(f.ui->cmdPlaylist, Qt::LeftButton);
        QCOMPARE(rec.steps.size(), 41);
        for (const SlideStep &s : rec.steps) {
            // The old caption and the visible list both last through the closing slide as well;
            // the change to "View Playlist" comes after the last resize.
            QCOMPARE(s.caption, QStringLiteral("Hide Playlist"));
            QVERIFY(!s.buttonEnabled);
            QVERIFY(s.listVisible);
        }
        // The last step must land on the starting height exactly, and the twips value must return
        // too, or repeated opening and shutting would make the window creep.
        QCOMPARE(rec.steps.last().height, start);
        QCOMPARE(w.height(), start);
        QCOMPARE(w.heightTwips(), startTwips);
        QCOMPARE(f.ui->cmdPlaylist->text(), QStringLiteral("View Playlist"));
        QVERIFY(f.ui->cmdPlaylist->isEnabled());
        QVERIFY(!w.playlistPanel()->isOpen());
    }

    void twipsAtTheTestScreen()
    {
        // At 96 DPI the list's 1230 twips are 82 pixels, and a slide step of 30 twips 2 pixels.
        if (qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) != 96)
            QSKIP("the offscreen screen is not at 96 DPI");
        // An inch has 1440 twips, so at 96 DPI a pixel is 15 of them: 1230 / 15 = 82 and 30 / 15 =
        // 2.
        QCOMPARE(twips::toPixels(1230), 82);
        QCOMPARE(twips::toPixels(30), 2);
    }

    // Dragging an item releases it at the place of the item under the pointer.
    void dragToReorder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("after");

        // The target is the row the track ends up in: T2 is taken out of row 1, T3 and T4 move up,
        // and T2 lands in row 3.
        QTest::newRow("1 down to 3") << 1 << 3
                                     << QStringList{"/m/T1.mp3", "/m/T3.mp3", "/m/T4.mp3", "/m/T2.mp3"};
        QTest::newRow("3 up to 0") << 3 << 0
                                   << QStringList{"/m/T4.mp3", "/m/T1.mp3", "/m/T2.mp3", "/m/T3.mp3"};
        // Without a change of row a press and release is a plain click and must leave the order
        // alone.
        QTest::newRow("press and release on one item") << 2 << 2 << kFour;
    }
    void dragToReorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, after);

        // Row 0 is selected at first, so for the rows starting at 1, 2 or 3 the press itself has
        // to move the selection.
        OpenPanel f(kFour, 0);
        f.press(f.centreOf(from));
        QCOMPARE(f.ui->playlist->currentIndex(), from); // selected before MouseDown
        QCOMPARE(f.panel()->pressIndex(), from);
        // Walks over every row from the pressed one to the target, both included, as a real
        // pointer would. For 3 to 0 the step is -1 and the loop visits 3, 2, 1, 0; for 2 to 2 it
        // sends a single move.
        const int step = to >= from ? 1 : -1;
        for (int row = from; row != to + step; row += step)
            f.dragOver(f.centreOf(row));
        QCOMPARE(f.panel()->clickIndex(), to); // the selection followed the pointer
        f.release(f.centreOf(to));

        // The list is reordered by the release, and the selection stays with the moved track, so
        // its text is still that of the row first pressed.
        QCOMPARE(f.ui->playlist->items(), after);
        QCOMPARE(f.ui->playlist->currentIndex(), to);
        QCOMPARE(f.ui->playlist->currentText(), kFour[from]);
        QCOMPARE(f.selectedInView(), to);
    }

    void dragPastTheLastItemKeepsTheLastOneHovered()
    {
        // Hovers row 3 and then the blank area. The release there has no item under it, so the
        // drop uses the last hovered row and T1 goes to the end.
        OpenPanel f(kFour, 0);
        f.press(f.centreOf(0));
        f.dragOver(f.centreOf(3));
        f.dragOver(f.belowTheItems());
        f.release(f.belowTheItems());
        QCOMPARE(f.ui->playlist->items(),
                 (QStringList{"/m/T2.mp3", "/m/T3.mp3", "/m/T4.mp3", "/m/T1.mp3"}));
        QCOMPARE(f.selectedInView(), 3);
    }

    void pressAndReleaseWhereNoItemIs_data()
    {
        QTest::addColumn<QStringList>("tracks");
        QTest::newRow("empty list") << QStringList{};
        QTest::newRow("empty area, nothing selected") << QStringList{"/m/T1.mp3", "/m/T2.mp3"};
    }
    void pressAndReleaseWhereNoItemIs()
    {
        QFETCH(QStringList, tracks);
        OpenPanel f(tracks, -1);
        // With two tracks, 1 is a valid row, so a release that trusted this old value could
        // reorder them; in the empty list it points past the end. Neither may happen.
        f.panel()->setClickIndexForTest(1); // left over from an earlier list
        f.press(f.belowTheItems());
        f.release(f.belowTheItems());
        QCOMPARE(f.ui->playlist->items(), tracks);
        QCOMPARE(f.ui->playlist->currentIndex(), -1);
        QCOMPARE(f.selectedInView(), -1);
    }

    // The model's current index and the view's one selected row are the same thing.
    void viewMirrorsTheCurrentIndex()
    {
        // Moving row 1 to the top gives T2, T1, T3, T4 and keeps row 1 selected, which is now T1.
        // Removing that leaves T2, T3, T4 with row 0 selected.
        OpenPanel f(kFour, 1);
        QCOMPARE(f.selectedInView(), 1);
        f.ui->playlist->MoveSelectionToTop();
        QCOMPARE(f.selectedInView(), 1);
        f.ui->playlist->RemoveSelection();
        QCOMPARE(f.selectedInView(), 0);

        // Keys move the current index, reported as a Click.
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_End);
        // Three tracks are left at this point, so End goes to row 2 and the Up that follows to row
        // 1.
        QCOMPARE(f.ui->playlist->currentIndex(), 2);
        QCOMPARE(f.panel()->clickIndex(), 2);
        QTest::keyClick(f.list(), Qt::Key_Up);
        QCOMPARE(f.ui->playlist->currentIndex(), 1);
        QCOMPARE(f.panel()->clickIndex(), 1);

        // Ctrl+click does not leave the list without a selection.
        f.mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, f.centreOf(1), Qt::ControlModifier);
        f.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, f.centreOf(1), Qt::ControlModifier);
        QCOMPARE(f.ui->playlist->currentIndex(), 1);
        QCOMPARE(f.selectedInView(), 1);

        // With no rows left the view must drop its selection too, and not keep a highlighted row.
        f.panel()->ClearPlaylist();
        QCOMPARE(f.selectedInView(), -1);
    }

    void focusSelectsNothing()
    {
        OpenPanel f(kFour, -1);
        // hasFocus() is true only in the active window, so the test waits for activation before it
        // sets the focus.
        f.top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.top));
        // Qt's item views by default make the first item current when they gain the focus without
        // one. The list must not do so here, since a current row is the model's selection.
        f.list()->setFocus(Qt::TabFocusReason);
        QVERIFY(f.list()->hasFocus());
        QVERIFY(!f.list()->currentIndex().isValid());
        QCOMPARE(f.ui->playlist->currentIndex(), -1);
        QTest::keyClick(f.list(), Qt::Key_Down); // the first key selects the first track
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
        QCOMPARE(f.selectedInView(), 0);
    }

    // The popup: its enabled states, which press opens it, and that it acts on the selection.
    void popupEnabledStates_data()
    {
        QTest::addColumn<QStringList>("tracks");
        QTest::newRow("empty") << QStringList{};
        QTest::newRow("two tracks") << QStringList{"/m/T1.mp3", "/m/T2.mp3"};
    }
    void popupEnabledStates()
    {
        QFETCH(QStringList, tracks);
        OpenPanel f(tracks, tracks.isEmpty() ? -1 : 0);
        // Set by hand because the popup shows this action as it stands and does not work it out
        // from the number of tracks; it stays enabled even in the row with no tracks.
        f.ui->mnuSave->setEnabled(true); // left as the last add or load made it
        // The popup opens on an empty list too, where no item lies under the pointer.
        f.press(f.centreOf(0), Qt::RightButton);
        QCOMPARE(f.fake.popups.shown.size(), 1);
        const ShownPopup &p = f.fake.popups.shown[0];
        QCOMPARE(p.menu, f.ui->mnuPlaylist);
        const bool hasItems = !tracks.isEmpty();
        QCOMPARE(p.enabled.value("Play Selection"), hasItems);
        QCOMPARE(p.enabled.value("Remove Selection"), hasItems);
        QCOMPARE(p.enabled.value("Clear Playlist"), hasItems);
        // The two move commands are enabled in both rows; unlike the three above, they do not
        // depend on the list having tracks.
        QCOMPARE(p.enabled.value("Move Selection To Top"), true);
        QCOMPARE(p.enabled.value("Move Selection To Bottom"), true);
        QCOMPARE(p.enabled.value("Save Playlist"), true);
        QCOMPARE(f.ui->mnuClear2->isEnabled(), hasItems); // the twin in the file-options menu
    }

    void onlyTheRightButtonAloneOpensThePopup_data()
    {
        // Buttons and modifiers travel as plain integers and are cast back to their Qt types when
        // the event is built.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << int(Qt::RightButton) << int(Qt::RightButton) << 0 << true;
        QTest::newRow("right with Shift") << int(Qt::RightButton) << int(Qt::RightButton)
                                          << int(Qt::ShiftModifier) << true;
        // The changed button is the right one, but the left is also held, so the test for "right
        // alone" has to look at the held buttons. The Shift row shows that modifiers play no part
        // in it.
        QTest::newRow("right while left held") << int(Qt::RightButton)
                                               << int(Qt::RightButton | Qt::LeftButton) << 0 << false;
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::LeftButton) << 0 << false;
        QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::MiddleButton) << 0 << false;
    }
    void onlyTheRightButtonAloneOpensThePopup()
    {
        QFETCH(int, button);
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        OpenPanel f({"/m/T1.mp3", "/m/T2.mp3", "/m/T3.mp3"}, 0);
        f.mouse(QEvent::MouseButtonPress, Qt::MouseButton(button), Qt::MouseButtons(buttons),
                f.centreOf(2), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.fake.popups.shown.size(), opens ? 1 : 0);
        // Only the left button selects the item under the pointer.
        const int expected = button == Qt::LeftButton ? 2 : 0;
        // Row 0 is selected and row 2 is pressed, so the left button gives 2 and the others leave
        // 0. The press index is the selection after the press, not the row under the pointer.
        QCOMPARE(f.ui->playlist->currentIndex(), expected);
        QCOMPARE(f.panel()->pressIndex(), expected);
    }

    void popupCommandRunsBeforeThePressIsRecorded()
    {
        // The right press on row 0 does not select it, so the command removes T3 in row 2 and the
        // selection falls back to row 1.
        OpenPanel f({"/m/T1.mp3", "/m/T2.mp3", "/m/T3.mp3"}, 2);
        // The fake popup picks the entry with this text as soon as it is shown, so the command has
        // already run when press() returns.
        f.fake.popups.choose = QStringLiteral("Remove Selection");
        f.press(f.centreOf(0), Qt::RightButton);
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/m/T1.mp3", "/m/T2.mp3"}));
        // The value is 1 because the press is recorded after the command. Recorded before it, the
        // value would be 2, a row that no longer exists in a list of two when the release compares
        // rows.
        QCOMPARE(f.panel()->pressIndex(), 1);
        f.release(f.centreOf(0), Qt::RightButton);
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/m/T1.mp3", "/m/T2.mp3"}));
        QCOMPARE(f.ui->playlist->currentIndex(), 1);
    }

    void popupMoveCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("to top") << "Move Selection To Top"
                                << QStringList{"/m/T3.mp3", "/m/T1.mp3", "/m/T2.mp3", "/m/T4.mp3"};
        QTest::newRow("to bottom") << "Move Selection To Bottom"
                                   << QStringList{"/m/T1.mp3", "/m/T2.mp3", "/m/T4.mp3", "/m/T3.mp3"};
    }
    void popupMoveCommands()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, after);
        OpenPanel f(kFour, 2);
        f.fake.popups.choose = command;
        f.press(f.centreOf(2), Qt::RightButton);
        f.release(f.centreOf(2), Qt::RightButton);
        QCOMPARE(f.ui->playlist->items(), after);
        // These commands leave the selection on its row instead of following the track: row 2
        // holds T2 after "to top" and T4 after "to bottom". The move buttons and dragging do
        // follow the track.
        QCOMPARE(f.ui->playlist->currentIndex(), 2);
        QCOMPARE(f.selectedInView(), 2);
    }

    void clearPlaylistLeavesEverythingElse()
    {
        OpenPanel f(kFour, 1);
        // The label, the pending path and the engine belong to playback, not to the list, and are
        // filled here so that a change to them would be noticed.
        f.ui->lblMP3display->setText(QStringLiteral("T2"));
        f.ctx.setPendingPath(QStringLiteral("/m/pending.mp3"));
        f.ui->mnuSave->setEnabled(true);
        f.fake.popups.choose = QStringLiteral("Clear Playlist");
        f.press(f.centreOf(1), Qt::RightButton);
        QVERIFY(f.ui->playlist->items().isEmpty());
        // Clearing disables saving as well as clearing, though mnuSave was enabled just above.
        // Removing the tracks one by one does not do this.
        for (QAction *a : {f.ui->mnuSave, f.ui->mnuSaveFromPlaylist, f.ui->mnuClear, f.ui->mnuClear2})
            QVERIFY(!a->isEnabled());
        QVERIFY(f.panel()->isOpen());
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("T2"));
        QCOMPARE(f.ctx.pendingPath(), QStringLiteral("/m/pending.mp3"));
        QVERIFY(f.engine.opened.isEmpty());
    }

    // Playing the selected track: Enter without the busy cursor, the other two with it.
    void playSelected_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("busy");
        QTest::newRow("Enter") << "enter" << false;
        QTest::newRow("double-click") << "dblclick" << true;
        QTest::newRow("Play Selection") << "menu" << true;
    }
    void playSelected()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, busy);
        OpenPanel f({"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"}, 1);
        if (trigger == "enter") {
            QTest::keyClick(f.list(), Qt::Key_Return);
        } else if (trigger == "dblclick") {
            f.doubleClick(f.centreOf(1));
        } else {
            f.fake.popups.choose = QStringLiteral("Play Selection");
            f.press(f.centreOf(1), Qt::RightButton);
        }
        // One entry exactly: the single clicks that make up a double-click must not start the
        // track a second time.
        QCOMPARE(f.engine.opened, QStringList{"/m/two.mp3"});
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("Two"));
        // After a successful start the busy cursor is still set; nothing in this flow turns it off
        // again.
        QCOMPARE(f.fake.cursor.busy, busy);
        // For Enter the history has to be empty, which also rules out a cursor that was switched
        // on and back off.
        QCOMPARE(f.fake.cursor.history.isEmpty(), !busy);
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"}));
        QCOMPARE(f.ui->playlist->currentIndex(), 1);
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void playOnEmptyListDoesNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double-click") << "dblclick";
    }
    void playOnEmptyListDoesNothing()
    {
        QFETCH(QString, trigger);
        OpenPanel f;
        if (trigger == "enter")
            QTest::keyClick(f.list(), Qt::Key_Return);
        else
            f.doubleClick(f.centreOf(0));
        // Both triggers stop before the cursor or the engine is touched, as there is no selected
        // track to hand over.
        QVERIFY(f.engine.opened.isEmpty());
        QVERIFY(f.fake.cursor.history.isEmpty());
        QVERIFY(f.ui->playlist->items().isEmpty());
    }

    // A track whose name leaves no title: Enter skips the step silently, the others report it.
    void playFailureReports_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("reported");
        QTest::newRow("Enter") << "enter" << false;
        QTest::newRow("double-click") << "dblclick" << true;
        QTest::newRow("Play Selection") << "menu" << true;
    }
    void playFailureReports()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, reported);
        // The name is nothing but its extension, so no title can be made of it. The engine is
        // still asked to open the path; the failure comes after that, and the label keeps its old
        // text.
        OpenPanel f({"/m/.mp3"}, 0);
        f.ui->lblMP3display->setText(QStringLiteral("Before"));
        if (trigger == "enter")
            QTest::keyClick(f.list(), Qt::Key_Return);
        else if (trigger == "dblclick")
            f.doubleClick(f.centreOf(0));
        else
            f.ui->mnuPlayfromPlaylist->trigger();
        QCOMPARE(f.engine.opened, QStringList{"/m/.mp3"});
        QCOMPARE(f.ui->lblMP3display->text(), QStringLiteral("Before"));
        QCOMPARE(f.fake.messages.shown.size(), reported ? 1 : 0);
        if (reported) {
            const ShownMessage &m = f.fake.messages.shown[0];
            QVERIFY(m.text.startsWith(QStringLiteral("The following error occured:  ")));
            // The fixed beginning is 30 characters long, so more than 32 means that at least three
            // characters of error text follow it.
            QVERIFY(m.text.size() > 32);
            QCOMPARE(m.icon, MessageBoxes::Icon::Critical);
            QCOMPARE(m.title, QStringLiteral("Varnola"));
            // A reported failure must end the busy state, unlike a successful start.
            QVERIFY(!f.fake.cursor.busy);
        }
    }

    void playSelectionWithNothingSelected()
    {
        // The list has a track but no selected row, so this differs from the empty list: the menu
        // command reports an error and the engine is never asked.
        OpenPanel f({"/m/one.mp3"}, -1);
        f.ui->mnuPlayfromPlaylist->trigger();
        QVERIFY(f.engine.opened.isEmpty());
        QCOMPARE(f.fake.messages.shown.size(), 1);
        QCOMPARE(f.fake.messages.shown[0].icon, MessageBoxes::Icon::Critical);
        QVERIFY(!f.fake.cursor.busy);
    }

    // Delete in the list and "Remove Selection" are one command.
    void deleteIsRemoveSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 2;
        QTest::newRow("last") << 3;
        QTest::newRow("none") << -1;
    }
    void deleteIsRemoveSelection()
    {
        QFETCH(int, selected);
        // Two separate panels get the same start, one driven by the key and one by the popup, and
        // are then compared with each other, so the test need not spell out the resulting lists.
        OpenPanel byKey(kFour, selected);
        OpenPanel byMenu(kFour, selected);
        QTest::keyClick(byKey.list(), Qt::Key_Delete);
        byMenu.fake.popups.choose = QStringLiteral("Remove Selection");
        // Pressed on row 0 whatever is selected, since a right press leaves the selection alone
        // and the command works on the selected row.
        byMenu.press(byMenu.centreOf(0), Qt::RightButton);
        QCOMPARE(byKey.ui->playlist->items(), byMenu.ui->playlist->items());
        QCOMPARE(byKey.ui->playlist->currentIndex(), byMenu.ui->playlist->currentIndex());
        // With nothing selected neither way removes a track, so all four remain.
        QCOMPARE(byKey.ui->playlist->count(), selected == -1 ? 4 : 3);
        QCOMPARE(byKey.selectedInView(), byKey.ui->playlist->currentIndex());
    }

    void removingTheLastTrackKeepsSaveEnabled()
    {
        OpenWindowPanel f;
        // AddToPlaylist takes the track from the pending path, so this must be set first. Adding
        // it through the player is also what enables the save action.
        f.w->setPendingPath(QStringLiteral("/m/only.mp3"));
        f.w->player()->AddToPlaylist();
        QTest::keyClick(f.list(), Qt::Key_Delete);
        QVERIFY(f.ui->playlist->items().isEmpty());
        QVERIFY(f.ui->mnuSave->isEnabled());
        // The popup sees an empty list and disables clearing, but carries the save state over from
        // the earlier add.
        f.press(f.belowTheItems(), Qt::RightButton);
        QCOMPARE(f.fake.popups.shown.last().enabled.value("Clear Playlist"), false);
        QCOMPARE(f.fake.popups.shown.last().enabled.value("Save Playlist"), true);
    }

    void f1OpensHelpEvenOnAnEmptyList()
    {
        OpenWindowPanel f;
        QTest::keyClick(f.list(), Qt::Key_F1);
        // The fake records the titles of modal windows, so one entry means that help was opened
        // once.
        QCOMPARE(f.fake.modal.titles.size(), 1);
    }

    // The move buttons: Up and Down, and the keyboard focus back on the list after the mouse.
    void sortButtons()
    {
        OpenPanel f({"/m/T1.mp3", "/m/T2.mp3", "/m/T3.mp3"}, 1);
        // The focus is put elsewhere first; otherwise the check that it returns to the list would
        // pass without any work by the panel.
        f.ui->cmdHelp->setFocus();
        QTest::mouseClick(f.ui->cmdSort[0], Qt::LeftButton);
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/m/T2.mp3", "/m/T1.mp3", "/m/T3.mp3"}));
        QCOMPARE(f.ui->playlist->currentIndex(), 0);
        // Asks the window for its focus widget, which, unlike hasFocus(), gives an answer even if
        // the window is not active.
        QCOMPARE(f.top->focusWidget(), f.list());

        f.ui->cmdHelp->setFocus();
        QTest::mouseClick(f.ui->cmdSort[1], Qt::RightButton); // any button gives the focus back
        QCOMPARE(f.top->focusWidget(), f.list());
        // T2 is in row 0 by now. Two clicks take it to row 1 and then row 2, with the selection
        // going along.
        QTest::mouseClick(f.ui->cmdSort[1], Qt::LeftButton);
        QTest::mouseClick(f.ui->cmdSort[1], Qt::LeftButton);
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/m/T1.mp3", "/m/T3.mp3", "/m/T2.mp3"}));
        QCOMPARE(f.ui->playlist->currentIndex(), 2);
        QCOMPARE(f.selectedInView(), 2);

        // Called directly, because there is no third button that could send this index.
        f.panel()->cmdSort_Click(2); // no such button: nothing
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/m/T1.mp3", "/m/T3.mp3", "/m/T2.mp3"}));
    }

    // Drops: each path repaired and handed to AddToPlaylist in the drop's order.
    void dropFiles_data()
    {
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("pending");

        QTest::newRow("tracks in order")
            << QStringList{"file:///m/b.mp3", "file:///m/a.MP3", "file:///m/c.mp3"}
            << QStringList{"/m/b.mp3", "/m/a.MP3", "/m/c.mp3"} << QString();
        // The path part of this address is //m/a.mp3, and the repair reduces the two leading
        // separators to one.
        QTest::newRow("doubled separator after the root")
            << QStringList{"file:////m/a.mp3"} << QStringList{"/m/a.mp3"} << QString();
        // A relative name is no acceptable track, so it stays pending: repaired.
        QTest::newRow("lower-case first letter")
            << QStringList{"file:music/a.mp3"} << QStringList{} << QStringLiteral("Music/a.mp3");
        // A playlist file is loaded only in first place. Further down it is handled like any other
        // path, is not accepted as a track, and so remains as the pending path.
        QTest::newRow("playlist file not first")
            << QStringList{"file:///m/a.mp3", "file:///lists/party.m3u"} << QStringList{"/m/a.mp3"}
            << QStringLiteral("/lists/party.m3u");
        // The escapes are the name's bytes, whether they are UTF-8 or not.
        QTest::newRow("names that are no UTF-8 keep their bytes")
            << QStringList{"file:///m/song%FF%FE.mp3", "file://localhost/m/Canci%F3n.mp3", "file:///m/%C3%A9.mp3"}
            << QStringList{paths::decode("/m/song\xFF\xFE.mp3"), paths::decode("/m/Canci\xF3n.mp3"),
                           QString::fromUtf8("/m/é.mp3")}
            << QString();
    }
    void dropFiles()
    {
        QFETCH(QStringList, uris);
        QFETCH(QStringList, items);
        QFETCH(QString, pending);
        OpenWindowPanel f;
        // Calls the handler directly, without a drop event, so its effects are complete on return.
        f.panel()->lstPlaylist_OLEDragDrop(uriList(uris).get());
        QCOMPARE(f.ui->playlist->items(), items);
        QCOMPARE(f.w->pendingPath(), pending);
        // mid(0, 1) gives the first track or, in the row that adds none, an empty list, which
        // matches an engine that was never called.
        QCOMPARE(f.engine.opened, items.mid(0, 1)); // the first track plays on an empty list
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void dropFromTheFileList()
    {
        // The third argument names the files for the fixture's folder; the playlist itself starts
        // empty.
        OpenWindowPanel f({}, -1, {"b.mp3", "a.mp3", "c.mp3"});
        f.browse();
        f.select({"a.mp3", "c.mp3"});
        const QModelIndexList rows = f.ui->File1->selectionModel()->selectedIndexes();
        // The model creates this object for the caller, who must delete it, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(f.ui->File1->model()->mimeData(rows));
        f.panel()->lstPlaylist_OLEDragDrop(data.get());
        // Sorted before comparing, since the order in which a selection model returns its indexes
        // is not guaranteed.
        QStringList added = f.ui->playlist->items();
        added.sort();
        QCOMPARE(added, (QStringList{f.path("a.mp3"), f.path("c.mp3")}));
        QVERIFY(f.fake.messages.shown.isEmpty());
    }

    void dropPlaylistFileFirstLoadsItAlone_data()
    {
        QTest::addColumn<QString>("name");
        // The extension has to be recognised in any mixture of case, with or without the 8; each
        // name serves as both row label and value.
        for (const char *name : {"party.M3U", "party.m3u8", "party.M3u8"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void dropPlaylistFileFirstLoadsItAlone()
    {
        QFETCH(QString, name);
        // Starts with a track in the list to show that loading replaces the contents and does not
        // append.
        OpenWindowPanel f({"/m/old.mp3"}, 0);
        const QString m3u = f.dir.filePath(name);
        QFile file(m3u);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("/m/x.mp3\r\n/m/y.mp3\r\n");
        // Closing writes out the buffered lines; the handler opens the same file by its path.
        file.close();
        // The track after the playlist file is ignored, so a.mp3 appears neither in the list nor
        // in the engine's record.
        f.panel()->lstPlaylist_OLEDragDrop(
            uriList({QUrl::fromLocalFile(m3u).toString(), "file:///m/a.mp3"}).get());
        QCOMPARE(f.ui->playlist->items(), (QStringList{"/m/x.mp3", "/m/y.mp3"}));
        QCOMPARE(f.engine.opened, QStringList{"/m/x.mp3"});
        QVERIFY(f.w->pendingPath().isEmpty());
    }

    void dropWithoutFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("plain text") << "/m/a.mp3" << QStringList{} << QStringList{};
        QTest::newRow("web link first") << QString() << QStringList{"https://example.org/a.mp3"}
                                        << QStringList{};
        // The drop is worked through in order and ends at the first web link: a.mp3 before it
        // stays added, c.mp3 after it is not reached.
        QTest::newRow("web link after a track")
            << QString() << QStringList{"file:///m/a.mp3", "https://example.org/b.mp3", "file:///m/c.mp3"}
            << QStringList{"/m/a.mp3"};
    }
    void dropWithoutFiles()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, uris);
        QFETCH(QStringList, items);
        OpenWindowPanel f;
        // The plain-text row needs data with no URL list at all, so it does not go through uriList
        // with an empty list.
        auto data = uris.isEmpty() ? std::make_unique<QMimeData>() : uriList(uris);
        if (!text.isEmpty())
            data->setText(text);
        f.panel()->lstPlaylist_OLEDragDrop(data.get());
        QCOMPARE(f.ui->playlist->items(), items);
        // One notice for the whole drop, shown as information and without the opening words used
        // for errors.
        QCOMPARE(f.fake.messages.shown.size(), 1);
        const ShownMessage &m = f.fake.messages.shown[0];
        QVERIFY(!m.text.startsWith(QStringLiteral("The following error occured")));
        QVERIFY(!m.text.isEmpty());
        QCOMPARE(m.icon, MessageBoxes::Icon::Information);
        QCOMPARE(m.title, QStringLiteral("Varnola"));
    }

    // A real drop event: accepted as a copy, handled once the drop has returned.
    void dropEventReachesTheHandler()
    {
        OpenWindowPanel f;
        QWidget *viewport = f.list()->viewport();
        auto data = uriList({"file:///m/a.mp3"});
        // The source offers both copy and move. The panel has to settle on copy, or a file manager
        // might take a move as leave to delete the original.
        QDragEnterEvent enter(f.centreOf(0), Qt::CopyAction | Qt::MoveAction, data.get(),
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);

        QDropEvent drop(QPointF(f.centreOf(0)), Qt::CopyAction | Qt::MoveAction, data.get(),
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        // The handler runs later, so it must work on its own copy of the addresses; a kept pointer
        // to this data would dangle from here on.
        data.reset(); // the source may drop its data as soon as the drop returns
        // Still empty, which shows that the work was put off. QTRY_COMPARE then runs the event
        // loop until the track appears or its time is up.
        QVERIFY(f.ui->playlist->items().isEmpty());
        QTRY_COMPARE(f.ui->playlist->items(), QStringList{"/m/a.mp3"});
    }

    void moveOnlyDragIsRefused()
    {
        OpenPanel f;
        auto data = uriList({"file:///m/a.mp3"});
        // Offers move alone, so there is no copy to accept and the panel must turn the drag away
        // at the moment it enters.
        QDragEnterEvent enter(f.centreOf(0), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.list()->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }
};

// Creates the application object and runs the slots. The .moc include after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPlaylistPanel)
#include "tst_playlist_panel.moc"
