/*
 * Sends single keys to the main window's lists and to the help text, and checks that each does
 * what its table row says and no more. Every row runs on a fresh WindowFixture, whose fakes record
 * the files opened, the windows run, the popups and the messages. The main window test notes the
 * playlist and the folder, presses the key, then lets outcome() turn the records into one string
 * to compare with the row. The help test has to press from inside onRun, while ShowHelp() is still
 * at work.
 */
#include "app/main_window.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/help_about/frm_help.h"
#include "ui/help_about/help_about.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_panel.h"
#include "ui/playlist/playlist_view.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace {
// What a key did, as a user would see it.
QString outcome(const WindowFixture &f, const QStringList &itemsBefore)
{
    // Parts are added in a fixed order and joined with "; ", so a row's expected text has to
    // follow it: Enter on a file gives "plays FOLDER/b.mp3; playlist FOLDER/b.mp3". The fakes'
    // records are read as they stand; only the playlist is compared with a state taken before the
    // key.
    QStringList seen;
    if (!f.engine.opened.isEmpty())
        seen << QStringLiteral("plays ") + f.engine.opened.join(QLatin1Char(','));
    if (f.ui->playlist->items() != itemsBefore)
        seen << QStringLiteral("playlist ") + f.ui->playlist->items().join(QLatin1Char(','));
    if (!f.fake.modal.titles.isEmpty())
        seen << QStringLiteral("opens ") + f.fake.modal.titles.join(QLatin1Char(','));
    if (!f.fake.popups.shown.isEmpty())
        seen << QStringLiteral("popup");
    if (!f.fake.messages.shown.isEmpty())
        seen << QStringLiteral("message ") + f.fake.messages.shown.first().text;
    return seen.isEmpty() ? QStringLiteral("nothing") : seen.join(QLatin1String("; "));
}

void press(QWidget *w, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // sendEvent() delivers straight to the widget and returns when the event is handled, so no
    // focus is needed and the result can be read at once. Both events live on the stack, which
    // postEvent() would not allow.
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &up);
}

struct Key
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

// Keys that name no code the program acts on. Qt's own numbers are no key codes of the program:
// Qt::Key_Period is 46, Delete's code, and a layout can report a key as 112, F1's code.
const Key kOtherKeys[] = {
    {".", Qt::Key_Period, Qt::NoModifier, "."},
    {"keypad .", Qt::Key_Period, Qt::KeypadModifier, "."},
    {"p", Qt::Key_P, Qt::NoModifier, "p"},
    {"P", Qt::Key_P, Qt::ShiftModifier, "P"},
    {"a key reported as 112", 0x70, Qt::NoModifier, "p"},
};
} // namespace

// Only the key codes the program names act (Enter 13, Delete 46, F1 112, each where its control
// takes it); every other key does nothing of the program's.
class TestKeyTable : public QObject
{
    Q_OBJECT
private slots:
    void keysInTheMainWindow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString help = QStringLiteral("opens Varnola Help");
        // The values must go in with the order and types of the columns above, or QtTest stops the
        // run; hence the QString made from the Latin-1 text.
        auto row = [](const QString &control, const Key &k, const QString &expected) {
            QTest::addRow("%s, %s", qPrintable(control), k.name)
                << control << k.key << k.modifiers << QString::fromLatin1(k.text) << expected;
        };
        const Key enter{"Enter", Qt::Key_Return, Qt::NoModifier, "\r"};
        const Key keypadEnter{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"};
        const Key del{"Delete", Qt::Key_Delete, Qt::NoModifier, ""};
        const Key f1{"F1", Qt::Key_F1, Qt::NoModifier, ""};

        // b is the current track, at index 1 of a, b, c: Enter plays it, and Delete takes it out
        // and leaves a and c.
        const QString b = QStringLiteral("/m/b.mp3");
        row("lstPlaylist", enter, QStringLiteral("plays ") + b);
        row("lstPlaylist", keypadEnter, QStringLiteral("plays ") + b);
        row("lstPlaylist", del, QStringLiteral("playlist /m/a.mp3,/m/c.mp3"));
        row("lstPlaylist", f1, help);
        // Opening a file replaces the three tracks set up before with that one, so the playlist
        // part shows up as well as the playing.
        row("File1", enter, QStringLiteral("plays FOLDER/b.mp3; playlist FOLDER/b.mp3"));
        row("File1", del, QStringLiteral("nothing"));
        row("File1", f1, help);
        row("Dir1", del, QStringLiteral("nothing"));
        row("Dir1", f1, help);
        row("Drive1", f1, help);
        // Four controls times five keys give 20 rows, on top of the 10 above.
        for (const QString control : {"lstPlaylist", "File1", "Dir1", "Drive1"}) {
            for (const Key &k : kOtherKeys)
                row(control, k, QStringLiteral("nothing"));
        }
    }
    void keysInTheMainWindow()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        WindowFixture f({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("pop.mp3")});
        f.browse();
        f.select({QStringLiteral("b.mp3")});
        f.ui->playlist->append(QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        f.ui->playlist->setCurrentIndex(1);
        if (control == QLatin1String("lstPlaylist"))
            f.w->playlistPanel()->ShowPlaylistPanel();
        f.w->show();
        const QString dirBefore = f.ui->Dir1->Path();
        // Taken after the whole setup, so that only a change made by the key counts as one.
        const QStringList itemsBefore = f.ui->playlist->items();

        QWidget *w = control == QLatin1String("lstPlaylist") ? static_cast<QWidget *>(f.ui->lstPlaylist)
                     : control == QLatin1String("File1")     ? static_cast<QWidget *>(f.ui->File1)
                     : control == QLatin1String("Dir1")      ? static_cast<QWidget *>(f.ui->Dir1)
                                                             : static_cast<QWidget *>(f.ui->Drive1);
        press(w, key, modifiers, text);

        // The browser builds its path with the folder upper-cased where names ignore case only.
        QString got = outcome(f, itemsBefore);
        // Rows name the folder as FOLDER, since the data function has no fixture to ask for the
        // real path.
        got.replace(f.folder(), QStringLiteral("FOLDER"));
        QCOMPARE(got, expected);
        QCOMPARE(f.ui->Dir1->Path(), dirBefore);
    }

    void keysInTheHelpText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        for (const Key &k : kOtherKeys)
            QTest::addRow("%s", k.name) << k.key << k.modifiers << QString::fromLatin1(k.text);
        QTest::addRow("F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << QString();
        QTest::addRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << QString();
    }
    void keysInTheHelpText()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        WindowFixture f;
        // A QVERIFY that fails in the lambda leaves only the lambda. ran is set on its last line,
        // so it stays false both then and when the dialog never runs.
        bool ran = false;
        f.fake.modal.onRun = [&](QDialog *d) {
            auto *help = qobject_cast<frmHelp *>(d);
            QVERIFY(help);
            help->show();
            press(help->lblHelp, key, modifiers, text);
            QVERIFY(!help->isClosing());
            QVERIFY(help->isVisible());
            QVERIFY(f.fake.popups.shown.isEmpty());
            ran = true;
        };
        f.w->helpAbout()->ShowHelp();
        QVERIFY(ran);
        QCOMPARE(f.fake.modal.titles, QStringList{QStringLiteral("Varnola Help")}); // no second window
    }
};

QTEST_MAIN(TestKeyTable)
#include "tst_key_table.moc"
