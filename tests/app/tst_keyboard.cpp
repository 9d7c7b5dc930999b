/*
 * Drives the main window, the help window and the about box by keys and through Qt's accessibility
 * interfaces, as a keyboard or screen reader user would. Each test builds its own WindowFixture,
 * brings it to a state, acts on it or inspects it, and compares the fakes' records and the widgets
 * with what is expected. Data rows carry names, because the widgets do not exist yet when rows are
 * made; helpers translate between the two. Tests that follow the focus activate the window first,
 * since Qt reports no focus widget for an inactive application.
 */
#include "app/main_window.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/transport/transport_panel.h"
#include "ui/help_about/frm_about.h"
#include "ui/help_about/frm_help.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_panel.h"
#include "ui/playlist/playlist_view.h"
#include "support/fake_engine.h"
#include "support/window_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {
// Names other than the first three all give lstPlaylist, so a new name in a data row needs a
// branch here; without one the test would quietly run on the playlist.
QWidget *control(const MainControls &ui, const QString &name)
{
    if (name == QLatin1String("File1"))
        return ui.File1;
    if (name == QLatin1String("Dir1"))
        return ui.Dir1;
    if (name == QLatin1String("lblMP3display"))
        return ui.lblMP3display;
    return ui.lstPlaylist;
}

// The control a test script may address by its name: the transport's parts have none of their own.
QString nameOf(const QWidget *w, const MainControls &ui)
{
    // The transport's parts are told by address, before objectName() is asked. With no focus
    // widget w is null, matches none of them and ends as "(none)", which then shows in the
    // comparison instead of crashing.
    if (w == ui.MPlayer->playButton())
        return QStringLiteral("play");
    if (w == ui.MPlayer->pauseButton())
        return QStringLiteral("pause");
    if (w == ui.MPlayer->stopButton())
        return QStringLiteral("stop");
    if (w == ui.MPlayer->seekBar())
        return QStringLiteral("seek");
    return w ? w->objectName() : QStringLiteral("(none)");
}

// Widgets a user can reach or work: each needs a name a screen reader can say.
bool interactive(const QWidget *w)
{
    // The type tests catch controls that take no focus but can still be worked with the mouse,
    // such as a button with Qt::NoFocus.
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QComboBox *>(w);
}

// Parts Qt builds inside a control (scroll bars of a list, the list of a combo box) are named by it.
bool insideAControl(const QWidget *w, const QWidget *top)
{
    // The climb stops below top, so top's own name or type never counts. The "qt_" test includes w
    // itself, while the combo test leaves it out: a combo box must still be checked for a name,
    // and only the parts inside it are excused.
    for (const QWidget *p = w; p && p != top; p = p->parentWidget()) {
        if (p->objectName().startsWith(QLatin1String("qt_")))
            return true;
        if (p != w && qobject_cast<const QComboBox *>(p))
            return true;
    }
    return false;
}

QStringList unnamed(QWidget *top)
{
    QStringList missing;
    QList<QWidget *> all = top->findChildren<QWidget *>();
    // findChildren() returns descendants only, so top is put in front by hand.
    all.prepend(top);
    for (QWidget *w : std::as_const(all)) {
        if (!interactive(w) || insideAControl(w, top))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            missing << QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
    }
    return missing;
}
} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void keyboardOpensThePopupAtTheCurrentItem_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("menuKey"); // else Shift+F10
        QTest::addColumn<QString>("menu");
        for (const QString target : {"File1", "Dir1", "lblMP3display", "lstPlaylist"}) {
            const QString menu = target == QLatin1String("lstPlaylist") ? QStringLiteral("mnuPlaylist")
                                                                       : QStringLiteral("mnuFileOptions");
            QTest::newRow(qPrintable(target + QLatin1String(", menu key"))) << target << true << menu;
            QTest::newRow(qPrintable(target + QLatin1String(", Shift+F10"))) << target << false << menu;
        }
    }
    void keyboardOpensThePopupAtTheCurrentItem()
    {
        QFETCH(QString, target);
        QFETCH(bool, menuKey);
        QFETCH(QString, menu);
        WindowFixture f({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        f.browse();
        f.select({QStringLiteral("b.mp3")});
        // The list is shown by itself, without opening the panel, and nothing is appended to the
        // playlist, so it has no current item.
        f.ui->lstPlaylist->show();
        f.w->show();
        QWidget *w = control(*f.ui, target);

        if (menuKey) {
            // The event carries the point (1, 1), but the popup must open at the current item
            // instead. A handler that took the event's position would fail the check below.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(w, &event);
        } else {
            QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
        }
        QCOMPARE(f.fake.popups.shown.size(), 1);
        const ShownPopup &shown = f.fake.popups.shown.first();
        QCOMPARE(shown.menu->objectName(), menu);
        // The same routine as a right press: the items are enabled as the state allows.
        if (menu == QLatin1String("mnuFileOptions")) {
            QVERIFY(shown.enabled.value(QStringLiteral("Play Selection")));
            QVERIFY(shown.enabled.value(QStringLiteral("Add To Playlist")));
        } else {
            QVERIFY(!shown.enabled.value(QStringLiteral("Play Selection"))); // an empty playlist
            QVERIFY(!shown.enabled.value(QStringLiteral("Remove Selection")));
        }
        QVERIFY(!shown.enabled.value(QStringLiteral("Clear Playlist")));

        QPoint expected = w->mapToGlobal(w->rect().center());
        // visualRect() counts from the viewport, not from the view with its frame, so the viewport
        // does the mapping. A view without a current item, here the empty playlist, gets the
        // viewport's corner (0, 0); the label, which is no view, keeps its centre.
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const QRect item = view->visualRect(view->currentIndex());
            expected = view->viewport()->mapToGlobal(item.isValid() ? item.bottomLeft() : QPoint(0, 0));
        }
        QCOMPARE(shown.at, expected);
        // A check on the reckoning above: without a current item the rectangle would be empty, its
        // bottom left (0, -1) and not the fallback (0, 0), so this passes only if File1 really has
        // a current row.
        if (target == QLatin1String("File1"))
            QCOMPARE(shown.at, f.ui->File1->viewport()->mapToGlobal(
                                   f.ui->File1->visualItemRect(f.ui->File1->currentItem()).bottomLeft()));
    }

    void otherKeysOpenNoPopup()
    {
        WindowFixture f({QStringLiteral("a.mp3")});
        f.browse();
        f.w->show();
        // F10 counts only with Shift and nothing else: bare F10 and Ctrl+Shift+F10 are both
        // refused.
        QTest::keyClick(f.ui->File1, Qt::Key_F10);
        QTest::keyClick(f.ui->Dir1, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(1, 1), f.ui->lblMP3display->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(f.ui->lblMP3display, &mouse); // a right press has opened it already
        QVERIFY(f.fake.popups.shown.isEmpty());
    }

    void volumeMovesByItsSmallChangeWithTheArrowKeys()
    {
        WindowFixture f;
        QScrollBar *volume = f.ui->hsVol;
        // A QScrollBar takes no focus by default, so Tab would pass the volume by without this
        // policy.
        QCOMPARE(volume->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(volume, Qt::Key_Right);
        // Each step is 200: two Lefts take -1050 to -1250 and then -1450, and Up and Down move
        // between -1450 and -1250.
        QCOMPARE(volume->value(), -1050);
        QTest::keyClick(volume, Qt::Key_Left);
        QTest::keyClick(volume, Qt::Key_Left);
        QCOMPARE(volume->value(), -1450);
        QCOMPARE(f.engine.volumes.last(), -1450);
        QTest::keyClick(volume, Qt::Key_Up);
        QCOMPARE(volume->value(), -1250);
        QTest::keyClick(volume, Qt::Key_Down);
        QCOMPARE(volume->value(), -1450);
    }

    void tabOrder_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<QStringList>("order");
        // Both rows end on "play" again to prove that the chain closes: 8 stops and back with the
        // panel shut, 11 with it open. Pause and stop are not among them while nothing plays.
        const QStringList top = {"play", "seek", "hsVol", "Drive1", "Dir1", "File1", "cmdHelp", "cmdPlaylist"};
        QTest::newRow("panel shut") << false << top + QStringList{"play"};
        QTest::newRow("panel open") << true << top + QStringList{"lstPlaylist", "cmdSort0", "cmdSort1", "play"};
    }
    void tabOrder()
    {
        QFETCH(bool, panelOpen);
        QFETCH(QStringList, order);
        WindowFixture f;
        if (panelOpen)
            f.w->playlistPanel()->ShowPlaylistPanel();
        f.w->show();
        QApplication::setActiveWindow(f.w.get());
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        QVERIFY(f.ui->MPlayer->focusPolicy() == Qt::NoFocus); // the panel's parts are the stops
        f.ui->MPlayer->playButton()->setFocus(Qt::TabFocusReason);

        // The starting stop is the first entry, hence the loop from 1: the list gets as many
        // entries as order has. The focus widget is asked for anew at each step because Tab has
        // just moved it.
        QStringList visited{nameOf(QApplication::focusWidget(), *f.ui)};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << nameOf(QApplication::focusWidget(), *f.ui);
        }
        QCOMPARE(visited, order);
    }

    void everyControlHasAName()
    {
        WindowFixture f;
        f.w->show();
        QCOMPARE(unnamed(f.w.get()), QStringList());
        // help and about live on the stack with the window as parent. They are declared after f
        // and so destroyed before it; the other way round the window would try to delete them
        // itself.
        frmHelp help(f.fake.platform(), f.w.get());
        QCOMPARE(unnamed(&help), QStringList());
        frmAbout about(f.fake.platform(), QStringLiteral("Varnola"), f.w.get());
        QCOMPARE(unnamed(&about), QStringList());

        // In the program's words, with a line on what each does.
        const MainControls &ui = *f.ui;
        const struct { QWidget *w; const char *name; } named[] = {
            {ui.MPlayer->playButton(), "Play"}, {ui.MPlayer->pauseButton(), "Pause"},
            {ui.MPlayer->stopButton(), "Stop"}, {ui.MPlayer->seekBar(), "Position"},
            {ui.hsVol, "Volume"}, {ui.Drive1, "Drives"}, {ui.Dir1, "Folders"}, {ui.File1, "Files"},
            {ui.cmdHelp, "Help"}, {ui.cmdPlaylist, "View Playlist"}, {ui.cmdSort[0], "Up"},
            {ui.cmdSort[1], "Down"}, {ui.lstPlaylist, "Playlist"}, {ui.lblMP3display, "Varnola"},
            {about.cmdSysInfo, "System Info..."}, {about.picIcon, "Logo"},
        };
        for (const auto &n : named) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(n.w);
            // On Linux a combo box's name is its text; the label it was given goes along with it.
            if (n.w == ui.Drive1)
                QCOMPARE(ui.Drive1->accessibleName(), QLatin1String(n.name));
            else
                QCOMPARE(a->text(QAccessible::Name), QLatin1String(n.name));
            if (n.w != about.picIcon)
                QVERIFY2(!a->text(QAccessible::Description).isEmpty(), n.name);
        }
    }

    // What a screen reader finds: the window a frame; a container no frame of its own; an open
    // popup among the application's windows, gone again when it closes.
    void screenReaderTree()
    {
        WindowFixture f;
        f.w->show();
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(f.w.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Varnola"));
        QCOMPARE(QAccessible::queryAccessibleInterface(f.ui->Frame1)->role(), QAccessible::Client);
        QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
        QCOMPARE(window->parent(), app);
        // The count before the popup opens is also the index the popup gets, since it joins at the
        // end: with 2 children before, it is child(2) of 3.
        const int shut = app->childCount();

        // popup() returns at once, unlike exec(), so the test goes on with the menu open.
        f.ui->mnuFileOptions->popup(f.w->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(f.ui->mnuFileOptions));
        QCOMPARE(app->childCount(), shut + 1);
        QAccessibleInterface *menu = app->child(shut);
        QVERIFY(menu);
        QCOMPARE(menu->object(), f.ui->mnuFileOptions);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        QCOMPARE(menu->parent(), app);
        QCOMPARE(app->indexOfChild(menu), shut);
        QStringList items;
        for (int i = 0; i < menu->childCount(); ++i)
            items << menu->child(i)->text(QAccessible::Name);
        QVERIFY2(items.contains(QStringLiteral("Animated Title")), qPrintable(items.join(u',')));

        // "Animated Title" can be checked, and says so; pressing it works as a click does.
        const int at = static_cast<int>(items.indexOf(QStringLiteral("Animated Title")));
        QAccessibleInterface *animated = menu->child(at);
        QCOMPARE(menu->indexOfChild(animated), at);
        QCOMPARE(animated->parent(), menu);
        QCOMPARE(animated->role(), QAccessible::CheckBox);
        QVERIFY(animated->state().checkable);
        QVERIFY(!animated->state().checked);
        QCOMPARE(menu->child(items.indexOf(QStringLiteral("Refresh")))->role(), QAccessible::MenuItem);
        QCOMPARE(menu->child(at + 1)->role(), QAccessible::Separator);
        animated->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The menu closes within the action call, but the check mark may follow later from the
        // event loop, so it is waited for. menu and animated are used on after the menu has closed
        // and must still answer.
        QVERIFY(!f.ui->mnuFileOptions->isVisible());
        QCOMPARE(app->childCount(), shut);
        QCOMPARE(app->indexOfChild(menu), -1);
        QTRY_VERIFY(f.ui->mnuMotion->isChecked());
        QVERIFY(animated->state().checked);
    }

    // Up and Down lie below the window's edge while the panel is shut: not showing there.
    void moveButtonsShowOnlyWithThePanel()
    {
        WindowFixture f;
        f.w->show();
        // To Qt a shown child beyond the window's edge is still visible, so the accessible state
        // is asked, not isVisible(). Shutting the panel again must bring the first state back.
        for (QToolButton *b : f.ui->cmdSort)
            QVERIFY(QAccessible::queryAccessibleInterface(b)->state().invisible);
        f.w->playlistPanel()->ShowPlaylistPanel();
        for (QToolButton *b : f.ui->cmdSort)
            QVERIFY(!QAccessible::queryAccessibleInterface(b)->state().invisible);
        f.w->playlistPanel()->HidePlaylistPanel();
        for (QToolButton *b : f.ui->cmdSort)
            QVERIFY(QAccessible::queryAccessibleInterface(b)->state().invisible);
    }

    // A row's activate action does what a double-click on it does: the playlist's plays that
    // track, the file list's plays that file (the playlist replaced by it, the panel shut).
    void rowsActivateAsADoubleClick_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("playlist") << QStringLiteral("lstPlaylist");
        QTest::newRow("file list") << QStringLiteral("File1");
    }
    void rowsActivateAsADoubleClick()
    {
        QFETCH(QString, list);
        WindowFixture f({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
        f.browse();
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
            f.ui->playlist->append(f.path(QLatin1String(name)));
        // Row 0 is made current and row 1 activated, so a change to 1 can only come from the
        // action.
        f.ui->playlist->setCurrentIndex(0);
        f.w->show();
        QWidget *w = control(*f.ui, list);
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(w);
        QCOMPARE(view->role(), QAccessible::List);
        QCOMPARE(view->childCount(), 3);
        QAccessibleInterface *row = view->child(1);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), list == QLatin1String("File1") ? QStringLiteral("b.mp3") : f.path(QStringLiteral("b.mp3")));
        QCOMPARE(view->indexOfChild(row), 1);
        QCOMPARE(row->parent(), view);
        QCOMPARE(view->child(1), row); // the same row, the same interface
        QAccessibleActionInterface *actions = row->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QStringLiteral("activate")});
        QCOMPARE(actions->localizedActionDescription(QStringLiteral("activate")), w->accessibleDescription());

        actions->doAction(QStringLiteral("activate"));
        QVERIFY(f.engine.opened.isEmpty()); // from the event loop, after the reader's call returned
        QTRY_COMPARE(f.engine.opened, QStringList{f.path(QStringLiteral("b.mp3"))});
        // The same action ends differently: in the playlist the index moves from 0 to 1 and all
        // three tracks stay; from the file list the three are replaced by b.mp3 alone.
        if (list == QLatin1String("lstPlaylist")) {
            QCOMPARE(f.ui->playlist->currentIndex(), 1);
            QCOMPARE(f.ui->playlist->count(), 3);
        } else {
            QCOMPARE(f.ui->File1->currentRow(), 1);
            QCOMPARE(f.ui->File1->selectedItems().size(), 1);
            QCOMPARE(f.ui->playlist->items(), QStringList{f.path(QStringLiteral("b.mp3"))});
        }
        QVERIFY(row->state().selected);

        // A row that moved away gets a new interface; the old one answers for nothing.
        f.ui->playlist->clear();
        // Clearing the playlist leaves the file list's rows as they are, so only the playlist's
        // row is expected to go. row is still called here, so its interface has to outlast the row
        // it stood for.
        if (list == QLatin1String("lstPlaylist")) {
            QVERIFY(!row->isValid());
            QCOMPARE(view->childCount(), 0);
            QVERIFY(!view->child(1));
        }
    }

    // The help text is one label: a reader steps through its lines, and the text is the label's
    // own, line breaks and all.
    void helpTextReadsByLines()
    {
        WindowFixture f;
        frmHelp help(f.fake.platform(), f.w.get());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(help.lblHelp);
        QAccessibleTextInterface *text = a->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), frmHelp::helpText());
        QCOMPARE(a->text(QAccessible::Name), frmHelp::helpText());
        QStringList lines;
        // Each line is the half-open range from start to end, so end is the next line's first
        // character. The check that end lies beyond offset also keeps the loop from running for
        // ever.
        for (int offset = 0; offset < text->characterCount();) {
            int start = -1, end = -1;
            lines << text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            QCOMPARE(start, offset);
            QVERIFY(end > offset);
            offset = end;
        }
        QCOMPARE(lines.size(), 12);
        // Joined without a separator the lines must give the text again: line breaks belong to the
        // lines they end, and nothing is dropped or repeated.
        QCOMPARE(lines.join(QString()), frmHelp::helpText());
        QCOMPARE(lines[3], QStringLiteral("   - Program is used to play MP3 audio formatted files \r\n"));
        QVERIFY(lines[11].startsWith(QStringLiteral("   - Support:  ")));
    }

    // A transport button that goes grey under the focus hands it to the one that now undoes what
    // it did: Space, Space after Pause plays on.
    void focusFollowsTheTransport_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        // Each row reads: part with the focus, state before, state after, part expected to have
        // the focus then. The last two rows are the cases where the focus must not move.
        QTest::newRow("pause, paused") << "pause" << int(MediaEngine::Playing) << int(MediaEngine::Paused) << "play";
        QTest::newRow("pause, stopped") << "pause" << int(MediaEngine::Playing) << int(MediaEngine::Stopped) << "play";
        QTest::newRow("play, playing") << "play" << int(MediaEngine::Paused) << int(MediaEngine::Playing) << "pause";
        QTest::newRow("stop, stopped") << "stop" << int(MediaEngine::Paused) << int(MediaEngine::Stopped) << "play";
        QTest::newRow("stop stays when paused") << "stop" << int(MediaEngine::Playing) << int(MediaEngine::Paused) << "stop";
        QTest::newRow("seek bar keeps it") << "seek" << int(MediaEngine::Playing) << int(MediaEngine::Paused) << "seek";
    }
    void focusFollowsTheTransport()
    {
        QFETCH(QString, focused);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        WindowFixture f;
        f.w->show();
        QApplication::setActiveWindow(f.w.get());
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        // The first state comes before the focus is set, because a disabled button cannot take it:
        // Pause, for one, has to be enabled by then.
        f.engine.changeState(from);
        TransportPanel *panel = f.ui->MPlayer;
        const QHash<QString, QWidget *> parts = {{"play", panel->playButton()}, {"pause", panel->pauseButton()},
                                                 {"stop", panel->stopButton()}, {"seek", panel->seekBar()}};
        parts[focused]->setFocus(Qt::TabFocusReason);
        // Proves the start: otherwise a focus that was elsewhere all along could pass for one that
        // moved or stayed.
        QCOMPARE(QApplication::focusWidget(), parts[focused]);
        f.engine.changeState(to);
        QCOMPARE(nameOf(QApplication::focusWidget(), *f.ui), expected);
    }

    // Keys alone: Space on Pause pauses; the next Space plays on, it does not stop.
    void spaceAfterPausePlaysOn()
    {
        WindowFixture f;
        f.w->show();
        QApplication::setActiveWindow(f.w.get());
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.engine.startPlaying();
        // These two connections play the part of a real engine, which would change its state after
        // such a call; the focus follows that change.
        QObject::connect(f.ui->MPlayer, &TransportPanel::pauseRequested, &f.engine, [&] { f.engine.changeState(MediaEngine::Paused); });
        QObject::connect(f.ui->MPlayer, &TransportPanel::playRequested, &f.engine, [&] { f.engine.changeState(MediaEngine::Playing); });
        f.ui->MPlayer->pauseButton()->setFocus(Qt::TabFocusReason);
        // Both Spaces go to whatever has the focus, not to a named button. The first takes Playing
        // to Paused and the focus to Play; the second takes Paused back to Playing. One pause, one
        // play and no stop is the proof.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(f.engine.pauseCalls, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(f.engine.playCalls, 1);
        QCOMPARE(f.engine.stopCalls, 0);
        QCOMPARE(f.engine.state, int(MediaEngine::Playing));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
