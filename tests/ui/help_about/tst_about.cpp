/*
 * Checks the about box and the system information start behind its second button. Window tests put
 * their checks in the fake modal runner's onRun callback, which receives the dialog while
 * ShowAbout is still running. GetKeyValue is tested on its own with raw bytes, and StartSysInfo
 * against a fake platform that records lookups, file tests, started command lines and messages.
 * The two tables belong together: the result GetKeyValue gives for a value decides whether
 * StartSysInfo starts it, goes on to the second location or stops with a message.
 */
#include "app/main_window.h"
#include "ui/help_about/frm_about.h"
#include "ui/help_about/help_about.h"
#include "ui/help_about/sys_info.h"
#include "platform/twips.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// QTest::addColumn and QFETCH carry these types through the meta-type system, so both have to be
// declared before the tables use them.
Q_DECLARE_METATYPE(KeyValueResult)
Q_DECLARE_METATYPE(RawKeyValue)

namespace {
// Builds a value that was found, with type 1, which the tables below treat as text. Empty data
// still counts as found, which keeps it distinct from a default RawKeyValue, the "missing" case.
RawKeyValue text(const QByteArray &data)
{
    RawKeyValue v;
    v.found = true;
    v.type = 1;
    v.data = data;
    return v;
}

// A literal keeps every byte it spells, an embedded or closing NUL included.
template <std::size_t N>
RawKeyValue text(const char (&data)[N])
{
    // N includes the terminator the compiler adds, and only that one is dropped: "/usr/bin\0" has
    // N = 10 and gives 9 bytes, the spelled NUL among them.
    return text(QByteArray(data, N - 1));
}

// A value for the second lookup: the data names a folder and program the file expected in it, so
// "/usr/bin\0" with the default program leads to "/usr/bin/hardinfo".
template <std::size_t N>
RawKeyValue folder(const char (&data)[N], const QString &program = QStringLiteral("hardinfo"))
{
    RawKeyValue v = text(data);
    v.program = program;
    return v;
}

RawKeyValue typed(quint32 type, const QByteArray &data)
{
    RawKeyValue v = text(data);
    v.type = type;
    return v;
}

const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");
} // namespace

// Each test builds its own fixture or fake, or needs none, so no state passes from one test to the
// next and their order does not matter.
class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void aboutBoxTexts()
    {
        WindowFixture f;
        // Both names point to one action, so the single trigger below covers both menu entries.
        QCOMPARE(f.ui->mnuAboutfromPlaylist, f.ui->mnuAbout);
        QVERIFY(!f.w->findChild<frmAbout *>()); // built only when shown

        // A failing check inside the lambda returns from the lambda only, and a lambda that is
        // never called checks nothing. The flag, tested after the trigger, shows that the callback
        // got a frmAbout.
        bool ran = false;
        f.fake.modal.onRun = [&](QDialog *d) {
            auto *about = qobject_cast<frmAbout *>(d);
            QVERIFY(about);
            ran = true;
            QCOMPARE(about->windowTitle(), QStringLiteral("About Varnola"));
            QCOMPARE(about->lblTitle->text(), f.w->windowTitle());
            QCOMPARE(about->lblTitle->text(), QStringLiteral("Varnola"));
            QCOMPARE(about->lblVersion->text(), QStringLiteral("Version 6.2.47"));
            QCOMPARE(about->lblDescription->text(),
                     QStringLiteral("This program is designed to play MP3 audio files. "));
            QCOMPARE(about->cmdOK->text(), QStringLiteral("OK"));
            QVERIFY(about->cmdOK->isDefault());
            QCOMPARE(about->cmdSysInfo->text(), QStringLiteral("&System Info..."));
            QCOMPARE(about->size(), QSize(twips::toPixels(4935), twips::toPixels(2535)));
            QCOMPARE(about->cmdOK->geometry(), twips::rect(3444, 1680, 1260, 345));
            QCOMPARE(about->cmdSysInfo->geometry(), twips::rect(3456, 2112, 1245, 345));
            QCOMPARE(about->lblTitle->font().pointSizeF(), 13.5);
            QVERIFY(!about->picIcon->pixmap().isNull());
            QCOMPARE(about->picIcon->size(), QSize(32, 32));
            // The indexes run against the layout: the grey line, index 1, lies above the white
            // one, index 0.
            QCOMPARE(about->Line1[1]->palette().color(QPalette::Window), QColor(128, 128, 128));
            QCOMPARE(about->Line1[0]->palette().color(QPalette::Window), QColor(Qt::white));
            QVERIFY(about->Line1[1]->y() < about->Line1[0]->y());
        };
        f.ui->mnuAbout->trigger();
        QVERIFY(ran);
        QCOMPARE(f.fake.modal.titles, QStringList{QStringLiteral("About Varnola")});
        QVERIFY(!f.w->findChild<frmAbout *>()); // gone once closed
    }

    // Centred on the screen by its outer size once it is framed (the test platform draws a frame).
    void centredByItsOuterSize()
    {
        WindowFixture f;
        frmAbout about(f.fake.platform(), QStringLiteral("Varnola"), f.w.get());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QRect outer = about.frameGeometry();
        // Without a frame, the inner and outer sizes would be equal and the position check could
        // not tell which one was used for centring.
        QVERIFY(outer.size() != about.size());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(outer.topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                         screen.y() + (screen.height() - outer.height()) / 2));
    }

    void keysAndButtons_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("messages");
        QTest::newRow("Esc on OK") << "cmdOK" << int(Qt::Key_Escape) << true << 0;
        QTest::newRow("Esc on System Info") << "cmdSysInfo" << int(Qt::Key_Escape) << true << 0;
        QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Return) << true << 0;
        // Enter presses the focused button, not the default OK. The row sets up no system
        // information, so the press ends in one message and the box stays open.
        QTest::newRow("Enter on System Info") << "cmdSysInfo" << int(Qt::Key_Return) << false << 1;
    }
    void keysAndButtons()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(int, messages);
        WindowFixture f;
        f.fake.modal.onRun = [&](QDialog *d) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            // The lookup goes by object name, so the focus strings in the table must match the
            // names of the two buttons.
            auto *button = d->findChild<QPushButton *>(focus);
            button->setFocus();
            QTest::keyClick(button, Qt::Key(key));
            QCOMPARE(d->isVisible(), !closes);
            QCOMPARE(f.fake.messages.shown.size(), messages);
        };
        f.w->helpAbout()->ShowAbout();
    }

    void getKeyValue_data()
    {
        QTest::addColumn<RawKeyValue>("value");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<KeyValueResult>("result");
        QTest::addColumn<QString>("keyVal");

        // The limit is 1024 bytes with any closing NUL counted: 1023 letters plus NUL fit, and so
        // do 1024 letters alone. At 1025 bytes the result is NotRead and the passed text is
        // cleared.
        const QByteArray a1023(1023, 'a');
        const QByteArray a1024(1024, 'a');
        QTest::newRow("text with its NUL") << text("/usr/bin/hardinfo\0") << "" << KeyValueResult::Read << "/usr/bin/hardinfo";
        QTest::newRow("text without NUL") << text("/usr/bin/hardinfo") << "" << KeyValueResult::Read << "/usr/bin/hardinfo";
        QTest::newRow("only one NUL dropped") << text(QByteArray("ab\0\0", 4)) << "" << KeyValueResult::Read << QString::fromLatin1("ab\0", 3);
        QTest::newRow("just a NUL") << text(QByteArray(1, '\0')) << "x" << KeyValueResult::Read << "";
        QTest::newRow("8-bit text") << text("M\xc3\xbcsik\0") << "" << KeyValueResult::Read << QString::fromUtf8("Müsik");
        QTest::newRow("1024 bytes, NUL last") << text(a1023 + '\0') << "" << KeyValueResult::Read << QString::fromLatin1(a1023);
        QTest::newRow("1024 bytes") << text(a1024) << "" << KeyValueResult::Read << QString::fromLatin1(a1024);
        QTest::newRow("1025 bytes") << text(a1024 + '\0') << "x" << KeyValueResult::NotRead << "";
        // Zero bytes give Error while a missing value gives NotRead. StartSysInfo depends on the
        // difference: NotRead leads on to the second location, Error does not.
        QTest::newRow("zero bytes") << text(QByteArray()) << "" << KeyValueResult::Error << "";
        QTest::newRow("missing") << RawKeyValue() << "x" << KeyValueResult::NotRead << "";
        // The bytes are little-endian: 78 56 34 12 is 0x12345678, which is 305419896 in decimal.
        QTest::newRow("number") << typed(4, QByteArray::fromHex("78563412")) << "" << KeyValueResult::Read << "305419896";
        QTest::newRow("number, zero high byte") << typed(4, QByteArray::fromHex("05000000")) << "" << KeyValueResult::Read << "5";
        QTest::newRow("number, unsigned") << typed(4, QByteArray::fromHex("ffffffff")) << "" << KeyValueResult::Read << "4294967295";
        // The hex digits are appended to the passed text before conversion: "1" followed by 010002
        // makes 0x1010002, which is 16842754.
        QTest::newRow("number after passed digits") << typed(4, QByteArray::fromHex("020001")) << "1" << KeyValueResult::Read << "16842754";
        // Five bytes make ten hex digits, too many for a 32-bit number, so the "&h" text itself
        // comes back.
        QTest::newRow("number too long") << typed(4, QByteArray::fromHex("0102030405")) << "" << KeyValueResult::Read << "&h0504030201";
        // For a type that is neither text nor number the result is still Read, and the passed text
        // stays as it was.
        QTest::newRow("binary") << typed(3, QByteArray::fromHex("0102")) << "kept" << KeyValueResult::Read << "kept";
        QTest::newRow("multi-string") << typed(7, QByteArray("a\0b\0\0", 5)) << "" << KeyValueResult::Read << "";
    }
    void getKeyValue()
    {
        QFETCH(RawKeyValue, value);
        QFETCH(QString, passed);
        QFETCH(KeyValueResult, result);
        QFETCH(QString, keyVal);
        // GetKeyValue reads this argument as well as writing it, so it starts from the row's
        // passed text.
        QString KeyVal = passed;
        QCOMPARE(GetKeyValue(value, KeyVal), result);
        QCOMPARE(KeyVal, keyVal);
    }

    void startSysInfo_data()
    {
        QTest::addColumn<RawKeyValue>("first");
        QTest::addColumn<RawKeyValue>("second");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<int>("lookups");
        QTest::addColumn<bool>("message");

        const RawKeyValue none;
        const RawKeyValue bin = folder("/usr/bin\0");
        const QStringList noFiles;
        QTest::newRow("both missing") << none << none << noFiles << false << QStringList() << 2 << true;
        // The first location is a whole command line, so its argument is kept and the usable
        // second folder is never looked up.
        QTest::newRow("first present, started unchanged")
            << text("/opt/missing/sysinfo --summary\0") << bin << noFiles << false
            << QStringList{"/opt/missing/sysinfo --summary"} << 1 << false;
        // A failed start does not fall back to the second location; the attempt is recorded and
        // the message follows.
        QTest::newRow("first present, start fails")
            << text("/opt/missing/sysinfo\0") << bin << noFiles << true
            << QStringList{"/opt/missing/sysinfo"} << 1 << true;
        // The second location would work here, yet the Error from an empty first value ends the
        // search after one lookup.
        QTest::newRow("first zero bytes") << text(QByteArray()) << bin << QStringList{"/usr/bin/hardinfo"}
                                          << false << QStringList() << 1 << true;
        // At 1025 bytes the first value is NotRead, so this row, unlike the one before, reaches
        // the second lookup.
        QTest::newRow("first too long") << text(QByteArray(1025, 'a')) << bin << QStringList{"/usr/bin/hardinfo"}
                                        << false << QStringList{"/usr/bin/hardinfo"} << 2 << false;
        QTest::newRow("second, file there") << none << bin << QStringList{"/usr/bin/hardinfo"} << false
                                            << QStringList{"/usr/bin/hardinfo"} << 2 << false;
        // The separator is added even when the folder already ends in one, so the file test and
        // the start both use the doubled slash.
        QTest::newRow("second ends in a separator")
            << none << folder("/usr/bin/\0", "kinfocenter") << QStringList{"/usr/bin//kinfocenter"} << false
            << QStringList{"/usr/bin//kinfocenter"} << 2 << false;
        QTest::newRow("second, file missing") << none << bin << noFiles << false << QStringList() << 2 << true;
        QTest::newRow("second, start fails") << none << bin << QStringList{"/usr/bin/hardinfo"} << true
                                             << QStringList{"/usr/bin/hardinfo"} << 2 << true;
        QTest::newRow("second zero bytes") << none << text(QByteArray()) << noFiles << false << QStringList() << 2 << true;
        // The file test takes the plain path, but the command line needs quotes, or the blank
        // would split it into two words.
        QTest::newRow("second folder with blanks")
            << none << folder("/opt/sys tools\0") << QStringList{"/opt/sys tools/hardinfo"} << false
            << QStringList{"\"/opt/sys tools/hardinfo\""} << 2 << false;
    }
    void startSysInfo()
    {
        QFETCH(RawKeyValue, first);
        QFETCH(RawKeyValue, second);
        QFETCH(QStringList, existing);
        QFETCH(bool, startFails);
        QFETCH(QStringList, started);
        QFETCH(int, lookups);
        QFETCH(bool, message);
        FakePlatform fake;
        fake.sysInfo.commandLine = first;
        fake.sysInfo.programFolder = second;
        fake.sysInfo.existingFiles = existing;
        fake.starter.fail = startFails;

        StartSysInfo(fake.platform());

        QCOMPARE(fake.starter.started, started);
        QCOMPARE(fake.sysInfo.reads.size(), lookups);
        // Taking the first entry is valid because each row expects at least one lookup.
        QCOMPARE(fake.sysInfo.reads.first(), SystemInfoSource::Lookup::CommandLine);
        if (lookups == 1)
            QVERIFY(fake.sysInfo.fileTests.isEmpty()); // the first location is not checked
        QCOMPARE(fake.messages.shown.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(fake.messages.shown.first().text, kUnavailable);
            QCOMPARE(fake.messages.shown.first().icon, MessageBoxes::Icon::None);
            QCOMPARE(fake.messages.shown.first().title, QStringLiteral("Tarvessa"));
        }
        // What is started splits back into the program named by the lookup.
        if (!started.isEmpty() && lookups == 2)
            QCOMPARE(QProcess::splitCommand(started.first()).size(), 1);
    }

    void systemInfoButtonKeepsTheBoxOpen()
    {
        WindowFixture f;
        // The spelled NUL is dropped on reading, so the command started is plain "hardinfo".
        f.fake.sysInfo.commandLine = text("hardinfo\0");
        f.fake.modal.onRun = [&](QDialog *d) {
            d->show();
            QTest::mouseClick(qobject_cast<frmAbout *>(d)->cmdSysInfo, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QTest::mouseClick(qobject_cast<frmAbout *>(d)->cmdOK, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        };
        f.w->helpAbout()->ShowAbout();
        QCOMPARE(f.fake.starter.started, QStringList{QStringLiteral("hardinfo")});
        QVERIFY(f.fake.messages.shown.isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
