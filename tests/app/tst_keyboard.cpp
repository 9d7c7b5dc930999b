#include "app/main_window.h"
#include "browser/dir_list.h"
#include "browser/drive_list.h"
#include "browser/file_list.h"
#include "engine/transport_panel.h"
#include "help_about/frm_about.h"
#include "help_about/frm_help.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_panel.h"
#include "playlist/playlist_view.h"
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
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QComboBox *>(w);
}

// Parts Qt builds inside a control (scroll bars of a list, the list of a combo box) are named by it.
bool insideAControl(const QWidget *w, const QWidget *top)
{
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
        f.ui->lstPlaylist->show();
        f.w->show();
        QWidget *w = control(*f.ui, target);

        if (menuKey) {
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
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const QRect item = view->visualRect(view->currentIndex());
            expected = view->viewport()->mapToGlobal(item.isValid() ? item.bottomLeft() : QPoint(0, 0));
        }
        QCOMPARE(shown.at, expected);
        if (target == QLatin1String("File1"))
            QCOMPARE(shown.at, f.ui->File1->viewport()->mapToGlobal(
                                   f.ui->File1->visualItemRect(f.ui->File1->currentItem()).bottomLeft()));
    }

    void otherKeysOpenNoPopup()
    {
        WindowFixture f({QStringLiteral("a.mp3")});
        f.browse();
        f.w->show();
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
        QCOMPARE(volume->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(volume, Qt::Key_Right);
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
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
