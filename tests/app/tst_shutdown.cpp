/*
 * Closes the main window as an X11 window manager would while a modal window blocks it, and checks
 * that the program ends with code 0 instead of staying in a nested event loop. For this a timer
 * opens the window under test from the running event loop, and once that is modal the close
 * message is handed straight to WindowCloseWatch::nativeEventFilter(), which answers true when it
 * takes the message. With no modal window open the filter must answer false. The test bodies need
 * xcb.
 */
#include "app/main_window.h"
#include "ui/help_about/frm_help.h"
#include "ui/help_about/help_about.h"
#include "platform/message_boxes.h"
#include "platform/window_close_watch.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#ifdef VARNOLA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {
// The watch and the messages are given the same numbers, so they match without asking an X server
// for its atoms.
constexpr quint32 kProtocols = 101;
constexpr quint32 kDeleteWindow = 102;

#ifdef VARNOLA_HAVE_XCB
// What the window manager sends when the user closes a window.
xcb_client_message_event_t deleteWindowMessage(WId window, quint32 protocols)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the data a row of 32-bit values; the request goes in the first and e{}
    // leaves the rest zero.
    e.format = 32;
    e.window = static_cast<xcb_window_t>(window);
    e.type = protocols;
    e.data.data32[0] = kDeleteWindow;
    return e;
}
#endif
} // namespace

class TestShutdown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifndef VARNOLA_HAVE_XCB
        // A skip in initTestCase() skips every test of the class.
        QSKIP("built without X11 support");
#endif
    }

    void closingTheMainWindowEndsTheProgramWhateverIsOpen_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("help") << "help";
        QTest::newRow("help, while it opens") << "help opening";
        QTest::newRow("about") << "about";
        QTest::newRow("message box") << "message box";
        QTest::newRow("file dialog") << "file dialog";
    }
    void closingTheMainWindowEndsTheProgramWhateverIsOpen()
    {
#ifdef VARNOLA_HAVE_XCB
        QFETCH(QString, open);
        ModalLoopFixture f;
        frmMP3main &w = f.w;
        w.show();
        WindowCloseWatch watch(&w, kProtocols, kDeleteWindow);

        // A QPointer turns null when its widget is deleted, so it can be asked after exec()
        // whether or not the window still exists.
        QPointer<QWidget> modal;
        bool closed = false;
        int stepsAfterClose = 0;
        auto closeFromTheWindowManager = [&](QWidget *shown) {
            modal = shown;
            closed = true;
            QVERIFY(QGuiApplication::modalWindow());
            // A message that is not the close request is left to Qt.
            xcb_client_message_event_t other = deleteWindowMessage(w.winId(), kProtocols + 1);
            QVERIFY(!watch.nativeEventFilter("xcb_generic_event_t", &other, nullptr));
            xcb_client_message_event_t close = deleteWindowMessage(w.winId(), kProtocols);
            QVERIFY(watch.nativeEventFilter("xcb_generic_event_t", &close, nullptr));
        };
        f.runner.script = [&](QDialog *d) {
            auto *help = qobject_cast<frmHelp *>(d);
            if (help && open == QLatin1String("help opening")) {
                // The close arrives at the tenth height, with the help window still opening;
                // heights set after that are only counted. The return below keeps the general
                // close from being sent as well.
                QObject::connect(help, &frmHelp::heightSet, help, [&, help] {
                    if (closed)
                        ++stepsAfterClose;
                    else if (help->heightHistory().size() == 10)
                        closeFromTheWindowManager(help);
                });
                help->Timer1_Timer();
                return;
            }
            closeFromTheWindowManager(d);
        };

        // Queued so that it runs inside the exec() below. The dialogs' own exec() blocks in turn,
        // so their closing is queued before it is called.
        QTimer::singleShot(0, &w, [&] {
            if (open.startsWith(QLatin1String("help"))) {
                w.helpAbout()->ShowHelp();
            } else if (open == QLatin1String("about")) {
                w.helpAbout()->ShowAbout();
            } else if (open == QLatin1String("message box")) {
                QMessageBox box(QMessageBox::Critical, QStringLiteral("Varnola"), QStringLiteral("x"),
                                QMessageBox::Ok, &w);
                QTimer::singleShot(0, &box, [&] { closeFromTheWindowManager(&box); });
                box.exec();
            } else {
                QFileDialog dialog(&w);
                dialog.setOption(QFileDialog::DontUseNativeDialog);
                QTimer::singleShot(0, &dialog, [&] { closeFromTheWindowManager(&dialog); });
                dialog.exec();
            }
        });
        // Should the close be lost, the program would run on: end it here with another code.
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(!w.isVisible());
        QVERIFY(!modal || !modal->isVisible());
        // The help window's own closing steps do not run.
        if (open.startsWith(QLatin1String("help")))
            QVERIFY(!w.findChild<frmHelp *>());
        // Nor do more opening steps than the one under way when the close arrived.
        QVERIFY2(stepsAfterClose <= 1, qPrintable(QString::number(stepsAfterClose)));
#endif
    }

    void closeOfAnUnblockedWindowIsLeftToQt()
    {
#ifdef VARNOLA_HAVE_XCB
        // The engine and the platform are declared before the window that is given them, so they
        // outlive it.
        FakeEngine engine;
        FakePlatform fake;
        frmMP3main w(&engine, fake.platform());
        w.show();
        WindowCloseWatch watch(&w, kProtocols, kDeleteWindow);
        xcb_client_message_event_t close = deleteWindowMessage(w.winId(), kProtocols);
        QVERIFY(!watch.nativeEventFilter("xcb_generic_event_t", &close, nullptr));
        // The id next to the window's own stands for another window, whose close request this
        // watch must not take.
        xcb_client_message_event_t elsewhere = deleteWindowMessage(w.winId() + 1, kProtocols);
        QVERIFY(!watch.nativeEventFilter("xcb_generic_event_t", &elsewhere, nullptr));
#endif
    }
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
