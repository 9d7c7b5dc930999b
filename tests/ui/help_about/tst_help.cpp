#include "app/main_window.h"
#include "ui/help_about/frm_help.h"
#include "ui/help_about/help_about.h"
#include "platform/twips.h"
#include "support/component_fixture.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// What the opening (or closing) animation sets: its start height, then 132 steps of 20.
QList<int> animation(int from, int direction)
{
    QList<int> heights{from};
    for (int i = 0; i < 132; ++i)
        heights << from + direction * 20 * i;
    return heights;
}

QtMessageHandler s_previousHandler = nullptr;

// A tick as the timer would deliver it, through its connections.
void fire(QTimer *timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

// Runs one opening of the help window; act gets the window while it is "modal".
void withHelp(WindowFixture &f, const std::function<void(frmHelp *)> &act)
{
    f.fake.modal.onRun = [&](QDialog *d) {
        auto *help = qobject_cast<frmHelp *>(d);
        QVERIFY(help);
        act(help);
    };
    f.w->helpAbout()->ShowHelp();
    f.fake.modal.onRun = nullptr;
}

// Help and about on a fake context, for what they do with their own controls.
struct HelpFixture : ComponentFixture
{
    HelpAbout help{ctx, controls.helpAboutControls()};
};

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The offscreen platform complains at every height step of a shown window.
        s_previousHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                                      const QString &message) {
            if (!message.contains(QLatin1String("does not support propagateSizeHints")))
                s_previousHandler(type, context, message);
        });
    }

    void textsAndLayout()
    {
        WindowFixture f;
        QVERIFY(!f.w->findChild<frmHelp *>()); // built only when shown

        withHelp(f, [](frmHelp *help) {
            QCOMPARE(help->windowTitle(), QStringLiteral("Varnola Help"));
            QCOMPARE(help->lblAppName->text(), QStringLiteral("Varnola"));
            QCOMPARE(help->lblInfo->text(), QStringLiteral("Basic Information "));
            const QString expected = QStringLiteral(
                "\r\n\r\n\r\n"
                "   - Program is used to play MP3 audio formatted files \r\n"
                "\r\n"
                "   - Right-Click to access the program's menu system\r\n"
                "\r\n"
                "   - Program uses standard playlist format (.m3u)\r\n"
                "\r\n"
                "   - Uninstalls from Add/Remove Programs icon in Control Panel\r\n"
                "\r\n"
                "   - Support:  " VARNOLA_SUPPORT_CONTACT);
            QCOMPARE(help->lblHelp->text(), expected);
            // Whatever font stands in, the last line (the support contact) is not cut off.
            QVERIFY(help->lblHelp->heightForWidth(help->lblHelp->width()) <= help->lblHelp->height());

            QCOMPARE(help->size(), QSize(twips::toPixels(4680), twips::toPixels(30)));
            QCOMPARE(help->lblAppName->geometry(), twips::rect(0, 0, 4692, 252));
            QCOMPARE(help->lblHelp->geometry(), twips::rect(0, 240, 4692, 2412));
            QCOMPARE(help->lblInfo->geometry(), twips::rect(120, 360, 4452, 252));
            QCOMPARE(help->palette().color(QPalette::Window), QColor(192, 192, 192));
            QCOMPARE(help->lblAppName->palette().color(QPalette::WindowText), QColor(0, 255, 255));
            QCOMPARE(help->lblHelp->palette().color(QPalette::Window), QColor(Qt::black));
            QCOMPARE(help->lblHelp->palette().color(QPalette::WindowText), QColor(Qt::white));
            QVERIFY(help->lblInfo->font().bold());
            QVERIFY(!help->lblInfo->autoFillBackground());
            QCOMPARE(help->mnuPopup->actions().size(), 1);
            QCOMPARE(help->mnuClose->text(), QStringLiteral("Close Help Window"));

            // Collapsed until the first tick, 200 ms after the load.
            QVERIFY(help->Timer1->isActive());
            QCOMPARE(help->Timer1->interval(), 200);
            QVERIFY(help->heightHistory().isEmpty());
        });
        QCOMPARE(f.fake.modal.titles, QStringList{QStringLiteral("Varnola Help")});
        QVERIFY(!f.w->findChild<frmHelp *>()); // gone once closed
    }

    // A label shows CR LF as one line break, not two.
    void crlfIsOneLineBreak()
    {
        QLabel crlf(QStringLiteral("a\r\nb\r\n\r\nc"));
        QLabel lf(QStringLiteral("a\nb\n\nc"));
        for (QLabel *l : {&crlf, &lf}) {
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
        }
        QCOMPARE(crlf.heightForWidth(300), lf.heightForWidth(300));
    }

    void openingAndClosingAnimations_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close box";
        QTest::newRow("Close Help Window") << "menu";
        QTest::newRow("right click, Close Help Window") << "popup";
    }
    void openingAndClosingAnimations()
    {
        QFETCH(QString, how);
        WindowFixture f;
        f.fake.popups.choose = QStringLiteral("Close Help Window");

        withHelp(f, [&](frmHelp *help) {
            help->show();
            // The heights are outer ones: the frame's title bar and borders are part of them.
            QList<int> outer;
            QObject::connect(help, &frmHelp::heightSet, help,
                             [&] { outer << help->frameGeometry().height(); });
            QVERIFY(help->frameGeometry().height() > help->height()); // framed
            fire(help->Timer1);
            QVERIFY(!help->Timer1->isActive()); // one opening per load
            const QList<int> opening = animation(324, +1);
            QCOMPARE(help->heightHistory(), opening);
            QCOMPARE(opening.last(), 2944);
            QCOMPARE(outer.first(), twips::toPixels(324));
            QCOMPARE(outer.last(), twips::toPixels(2944));
            QCOMPARE(help->frameGeometry().height(), twips::toPixels(2944));
            outer.clear();

            if (how == QLatin1String("close box"))
                help->close();
            else if (how == QLatin1String("menu"))
                help->mnuClose->trigger();
            else
                QTest::mousePress(help->lblHelp, Qt::RightButton, {}, QPoint(10, 10));

            QCOMPARE(help->heightHistory(), opening + animation(2944, -1));
            QCOMPARE(help->heightHistory().last(), 324);
            QCOMPARE(outer.first(), twips::toPixels(2944));
            QCOMPARE(outer.last(), twips::toPixels(324));
            QVERIFY(!help->isVisible());
        });
    }

    // Centred by the outer size of the collapsed window (its frame and 30 twips of client area),
    // 1300 twips above the middle, once it is framed (the test platform draws a frame).
    void centredByTheCollapsedWindowsOuterSize()
    {
        WindowFixture f;
        withHelp(f, [&](frmHelp *help) {
            help->show();
            QVERIFY(QTest::qWaitForWindowExposed(help));
            const QRect outer = help->frameGeometry();
            const int frame = outer.height() - help->height();
            QVERIFY(frame > 0);
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const int collapsed = frame + twips::toPixels(30);
            QCOMPARE(outer.topLeft(),
                     QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                            std::max(screen.y(), screen.y() + (screen.height() - collapsed) / 2 - twips::toPixels(1300))));
            // The opening keeps the place: only the height changes.
            fire(help->Timer1);
            QCOMPARE(help->frameGeometry().topLeft(), outer.topLeft());
        });
    }

    void onlyTheRightButtonOpensThePopup_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::MouseButtons>("held"); // the buttons down with it
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("popups");
        QTest::newRow("left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << false << 0;
        QTest::newRow("middle") << Qt::MiddleButton << Qt::MouseButtons(Qt::MiddleButton) << false << 0;
        QTest::newRow("right") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << false << 1;
        QTest::newRow("right while the left is held")
            << Qt::RightButton << (Qt::LeftButton | Qt::RightButton) << false << 0;
        QTest::newRow("right while the middle is held")
            << Qt::RightButton << (Qt::MiddleButton | Qt::RightButton) << false << 0;
        QTest::newRow("left while the right is held")
            << Qt::LeftButton << (Qt::LeftButton | Qt::RightButton) << false << 0;
        QTest::newRow("right, the second press of a double-click")
            << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << true << 1;
    }
    void onlyTheRightButtonOpensThePopup()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::MouseButtons, held);
        QFETCH(bool, doubleClick);
        QFETCH(int, popups);
        WindowFixture f;
        withHelp(f, [&](frmHelp *help) {
            const QPoint at(10, 10);
            QMouseEvent press(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at,
                              help->lblHelp->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(help->lblHelp, &press);
            QCOMPARE(f.fake.popups.shown.size(), popups);
            if (popups)
                QCOMPARE(f.fake.popups.shown.first().menu, help->mnuPopup);
            QVERIFY(!help->isClosing());
        });
    }

    void closeDuringOpeningEndsClosed()
    {
        WindowFixture f;
        withHelp(f, [](frmHelp *help) {
            help->show();
            int settings = 0;
            QObject::connect(help, &frmHelp::heightSet, help, [&] {
                if (++settings == 11) // the tenth opening step
                    help->close();
            });
            fire(help->Timer1);

            QList<int> expected = animation(324, +1).mid(0, 11);
            expected += animation(2944, -1);
            QCOMPARE(help->heightHistory(), expected);
            QVERIFY(!help->isVisible());

            // Nothing left over may open it again.
            help->Timer1_Timer();
            QCOMPARE(help->heightHistory(), expected);
            QVERIFY(!help->isVisible());
        });
    }

    void closeWhileCollapsedStopsTheOpening()
    {
        WindowFixture f;
        withHelp(f, [](frmHelp *help) {
            help->show();
            help->close();
            QVERIFY(!help->Timer1->isActive());
            QCOMPARE(help->heightHistory(), animation(2944, -1));
            help->Timer1_Timer();
            QCOMPARE(help->heightHistory(), animation(2944, -1));
            QVERIFY(!help->isVisible());
        });
    }

    // The heights are outer ones: once the window system has framed the window (a window
    // manager's frame on X11, the window's own title bar on Wayland), the frame is part of them,
    // and the help text fits what the opened window shows of it. Run under each window system
    // by help_frames.sh.
    void outerHeightsHoldInAFrame()
    {
        WindowFixture f;
        withHelp(f, [](frmHelp *help) {
            help->show();
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QTest::qWait(200); // the frame comes with the window manager's answer
            help->Timer1_Timer();
            QTRY_COMPARE(help->frameGeometry().height(), twips::toPixels(frmHelp::kClosingStart));
            const int shown = help->height() - help->lblHelp->y();
            const int text = help->lblHelp->heightForWidth(help->lblHelp->width());
            qInfo("outer %d, frame %d, help text %d of %d shown", help->frameGeometry().height(),
                  help->frameGeometry().height() - help->height(), text, shown);
            QVERIFY2(text <= shown, qPrintable(QStringLiteral("%1 > %2").arg(text).arg(shown)));
        });
    }

    // Esc closes as the close box does: through the closing animation, not hidden at once.
    void escapeClosesThroughTheClosingAnimation()
    {
        WindowFixture f;
        withHelp(f, [](frmHelp *help) {
            help->show();
            help->Timer1_Timer();
            const QList<int> opened = help->heightHistory();
            QTest::keyClick(help, Qt::Key_Escape);
            QVERIFY(!help->isVisible());
            QCOMPARE(help->heightHistory(), opened + animation(2944, -1));
        });
    }

    // The real modal loop ends when a close during the opening has run the closing animation.
    void modalLoopEndsAfterCloseDuringOpening()
    {
        ModalLoopFixture f;
        frmMP3main &w = f.w;
        QList<int> heights;
        f.runner.script = [&](QDialog *d) {
            auto *help = qobject_cast<frmHelp *>(d);
            QObject::connect(help, &frmHelp::heightSet, help, [help, &heights](int h) {
                heights << h;
                if (heights.size() == 40)
                    QMetaObject::invokeMethod(help, &QWidget::close, Qt::QueuedConnection);
            });
            help->Timer1_Timer();
        };
        w.helpAbout()->ShowHelp();
        QCOMPARE(heights.size(), 40 + 133);
        QCOMPARE(heights.last(), 324);
        QVERIFY(!w.findChild<frmHelp *>());
    }

    void reopeningStartsCollapsedAgain()
    {
        WindowFixture f;
        withHelp(f, [](frmHelp *help) {
            help->Timer1_Timer();
            help->close();
        });
        withHelp(f, [](frmHelp *help) {
            QVERIFY(help->heightHistory().isEmpty());
            QCOMPARE(help->height(), twips::toPixels(30));
            QVERIFY(help->Timer1->isActive());
            QCOMPARE(help->windowTitle(), QStringLiteral("Varnola Help"));
            QCOMPARE(help->lblHelp->text(), frmHelp::helpText());
        });
        QCOMPARE(f.fake.modal.titles.size(), 2);
    }

    void helpButtonDisabledOnlyWhileItsWindowIsUp()
    {
        HelpFixture f;
        QList<bool> enabledWhileUp;
        f.fake.modal.onRun = [&](QDialog *) { enabledWhileUp << f.ui->cmdHelp->isEnabled(); };

        QTest::mouseClick(f.ui->cmdHelp, Qt::LeftButton);
        QVERIFY(f.ui->cmdHelp->isEnabled());
        // Opened another way, the button is left alone.
        f.help.ShowHelp();
        QVERIFY(f.ui->cmdHelp->isEnabled());

        QCOMPARE(enabledWhileUp, (QList<bool>{false, true}));
        QCOMPARE(f.help.helpOpenings(), 2);
    }

    void menuChoiceOpensHelpOnceOnTheTick()
    {
        HelpFixture f;
        QCOMPARE(f.ui->mnuHelpFromPlaylist, f.ui->mnuHelp);

        f.ui->mnuHelp->trigger();
        QVERIFY(f.fake.modal.titles.isEmpty());
        QVERIFY(f.ui->Timer2->isActive());
        QCOMPARE(f.ui->Timer2->interval(), 100);

        fire(f.ui->Timer2);
        QVERIFY(!f.ui->Timer2->isActive());
        QCOMPARE(f.fake.modal.titles, QStringList{QStringLiteral("Varnola Help")});
        QCOMPARE(f.help.helpOpenings(), 1);
        QVERIFY(f.ui->cmdHelp->isEnabled());
    }

    void tickWhileHelpIsUpOpensNoSecondWindow()
    {
        HelpFixture f;
        f.ui->mnuHelp->trigger();
        f.fake.modal.onRun = [&](QDialog *) {
            QVERIFY(f.help.helpOpen());
            fire(f.ui->Timer2);
            QVERIFY(!f.ui->Timer2->isActive());
        };
        f.help.ShowHelp(); // F1 just after the menu choice
        QCOMPARE(f.fake.modal.titles.size(), 1);
        QCOMPARE(f.help.helpOpenings(), 2);
        QVERIFY(!f.help.helpOpen());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
