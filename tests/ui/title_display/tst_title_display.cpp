/*
 * Tests the title strip at two levels. ComponentFixture drives the strip alone, calling its
 * methods and reading back the label or the calls the fake context recorded; WindowFixture runs
 * the whole window on a fake engine and fake settings. Pulse steps are made by calling
 * tmrMotion_Timer directly, so no test waits for real time. The window tests call Load before they
 * start playback or trigger a menu action, because the timer runs only when the setting is on and
 * the engine plays.
 */
#include "support/component_fixture.h"
#include "support/window_fixture.h"
#include "core/pulse/pulse.h"
#include "ui/title_display/title_display.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {
const QString kKey = QStringLiteral("Varnola/Motion/Value");

// Read as a fraction because the design size is 7.5, which the whole-number pointSize() cannot
// return.
double pointSize(const frmMP3main &w)
{
    return w.controls().lblMP3display->font().pointSizeF();
}

// Counts the presses that reach the window past the strip: the strip itself takes none.
struct PressesPast : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt delivers the second press of a quick pair as a double-click, so counting plain
        // presses alone would miss it.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
};
} // namespace

class TestTitleDisplay : public QObject
{
    Q_OBJECT
private slots:
    // The ties tell this rounding from the usual one: 6.5 and 2.5 go down to the even 6 and 2,
    // where rounding half up would give 7 and 3. 8.25 and 8.75 are no ties and go to the nearest
    // whole number.
    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("7.5") << 7.5 << 8;
        QTest::newRow("6.5") << 6.5 << 6;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("8.25") << 8.25 << 8;
        QTest::newRow("8.75") << 8.75 << 9;
        QTest::newRow("whole") << 9.0 << 9;
    }
    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(roundHalfToEven(value), rounded);
    }

    // Direction 0 starts out shrinking, 1 growing. From 7.5 the first tick gives 7, one below the
    // rounded 8; the pulse then turns at 3 and again at 8. A start at 8 or 9 with direction 1 must
    // turn down at once instead of growing further.
    void pulseSequence_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("design size") << 7.5 << 0 << QList<int>{7, 6, 5, 4, 3, 4, 5, 6, 7, 8, 7};
        QTest::newRow("after a stop") << 9.0 << 1 << QList<int>{8, 7, 6};
        QTest::newRow("after switching off, growing") << 8.0 << 1 << QList<int>{7, 6};
        QTest::newRow("growing in the middle") << 5.0 << 1 << QList<int>{6, 7, 8, 7};
    }
    void pulseSequence()
    {
        QFETCH(double, start);
        QFETCH(int, direction);
        QFETCH(QList<int>, sizes);
        ComponentFixture f;
        QFont font = f.ui->lblMP3display->font();
        font.setPointSizeF(start);
        f.ui->lblMP3display->setFont(font);
        f.title.setMotionDirectionForTest(direction);
        QList<int> seen;
        for (int i = 0; i < sizes.size(); ++i) {
            f.title.tmrMotion_Timer();
            seen << f.ui->lblMP3display->font().pointSize();
        }
        QCOMPARE(seen, sizes);
    }

    void labelLooksAsDesigned()
    {
        ComponentFixture f;
        QLabel *l = f.ui->lblMP3display;
        QCOMPARE(l->text(), QStringLiteral("Varnola"));
        QCOMPARE(l->toolTip(), QStringLiteral("Varnola"));
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QCOMPARE(l->alignment(), Qt::AlignHCenter | Qt::AlignTop); // centred across, from the top
        QVERIFY(l->wordWrap());
        QCOMPARE(l->font().family(), QStringLiteral("Arial"));
        QCOMPARE(l->font().pointSizeF(), 7.5);
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        // Every whole size the pulse and the player set reads back as itself.
        for (int size = 3; size <= 9; ++size) {
            f.title.setPointSize(size);
            QCOMPARE(roundHalfToEven(l->font().pointSizeF()), size);
        }
    }

    void titleShowsShortTextWholeAndLongTextElided_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a track") << QStringLiteral("/music/my song.mp3") << QStringLiteral("My song");
        // A playlist line of megabytes would take Qt seconds to lay out.
        const QString huge = QStringLiteral("/m/") + QString(1'000'000, u'x') + QStringLiteral("end.mp3");
        // The expected text is 256 characters long: X and 126 x's make 127, the ellipsis is one,
        // and 125 x's with "end" make 128. The folder and ".mp3" are gone and the first letter is
        // a capital, as in the short row.
        QTest::newRow("a megabyte line")
            << huge << (QStringLiteral("X") + QString(126, u'x') + QChar(0x2026) + QString(125, u'x') + QStringLiteral("end"));
    }
    void titleShowsShortTextWholeAndLongTextElided()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        ComponentFixture f;
        f.title.ShowTrackTitle(path);
        QCOMPARE(f.ui->lblMP3display->text(), shown);
    }

    // Presses on the strip go to the browser's file-options popup, through the context; a right
    // press opens that popup and goes no further.
    void pressesGoToTheFileOptionsPopup_data()
    {
        // "held" is the whole set of buttons that are down, reported as a sum: 1 left, 2 right, 4
        // middle, so left with right gives 3. Only a sum of exactly 2 stops at the strip; 3 is
        // passed on although the right button is down.
        QTest::addColumn<int>("type");
        QTest::addColumn<Qt::MouseButtons>("held");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("passedOn");
        const int press = QEvent::MouseButtonPress;
        const int second = QEvent::MouseButtonDblClick;
        QTest::newRow("right") << press << Qt::MouseButtons(Qt::RightButton) << "FileOptions_MouseDown(2)" << false;
        QTest::newRow("right, second press")
            << second << Qt::MouseButtons(Qt::RightButton) << "FileOptions_MouseDown(2)" << false;
        QTest::newRow("left") << press << Qt::MouseButtons(Qt::LeftButton) << "FileOptions_MouseDown(1)" << true;
        QTest::newRow("middle") << press << Qt::MouseButtons(Qt::MiddleButton) << "FileOptions_MouseDown(4)" << true;
        QTest::newRow("right while left is down")
            << press << (Qt::LeftButton | Qt::RightButton) << "FileOptions_MouseDown(3)" << true;
    }
    void pressesGoToTheFileOptionsPopup()
    {
        QFETCH(int, type);
        QFETCH(Qt::MouseButtons, held);
        QFETCH(QString, call);
        QFETCH(bool, passedOn);
        ComponentFixture f;
        PressesPast past;
        f.window.installEventFilter(&past);
        // The button argument is NoButton, so the number in the recorded call can come only from
        // the held set.
        QMouseEvent e(static_cast<QEvent::Type>(type), QPointF(3, 3), QPointF(103, 103), Qt::NoButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(f.ui->lblMP3display, &e);
        QCOMPARE(f.ctx.calls, QStringList{call});
        QCOMPARE(past.count, passedOn ? 1 : 0);
    }

    void menuKeyOpensTheFileOptionsPopup()
    {
        ComponentFixture f;
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(101, 101));
        QCoreApplication::sendEvent(f.ui->lblMP3display, &key);
        QCOMPARE(f.ctx.calls, QStringList{"FileOptions_MouseDown(2)"});
    }

    // Switching on checks and stores the setting at once, but the timer stays off and the font at
    // 7.5 until the engine plays. Triggering mnuMotion2 and then testing both items shows that
    // they share one state.
    void switchOnWhileIdleWaitsForPlayback()
    {
        WindowFixture f;
        f.w->Load(QString());
        QVERIFY(!f.ui->mnuMotion->isChecked());
        f.ui->mnuMotion2->trigger();
        QVERIFY(f.ui->mnuMotion->isChecked());
        QVERIFY(f.ui->mnuMotion2->isChecked());
        QCOMPARE(f.fake.settings.values.value(kKey), QStringLiteral("1"));
        QCOMPARE(f.w->motionSetting(), QStringLiteral("1"));
        QVERIFY(!f.ui->tmrMotion->isActive());
        QCOMPARE(pointSize(*f.w), 7.5);
        f.engine.startPlaying();
        QVERIFY(f.ui->tmrMotion->isActive());
    }

    void switchOnWhilePlayingStartsAtOnce()
    {
        WindowFixture f;
        f.w->Load(QString());
        f.engine.startPlaying();
        QVERIFY(!f.ui->tmrMotion->isActive());
        f.ui->mnuMotion->trigger();
        QVERIFY(f.ui->tmrMotion->isActive());
    }

    void switchOffSetsEightPointsAndStores()
    {
        WindowFixture f;
        // The value has to be in the store before Load, which is what picks it up.
        f.fake.settings.values.insert(kKey, QStringLiteral("1"));
        f.w->Load(QString());
        f.engine.startPlaying();
        QVERIFY(f.ui->tmrMotion->isActive());
        // One tick moves the font off its design size, so the 8 points below must come from
        // switching off.
        f.w->titleDisplay()->tmrMotion_Timer();
        f.ui->mnuMotion->trigger();
        QVERIFY(!f.ui->mnuMotion->isChecked());
        QVERIFY(!f.ui->tmrMotion->isActive());
        QCOMPARE(pointSize(*f.w), 8.0);
        QCOMPARE(f.fake.settings.values.value(kKey), QStringLiteral("0"));
        QCOMPARE(f.w->motionSetting(), QStringLiteral("0"));
    }

    void settingSurvivesRestart()
    {
        FakeEngine engine;
        FakePlatform fake;
        {
            // The inner scope destroys the first window before the second is built, so the setting
            // can reach the second only through the settings of the shared fake platform.
            frmMP3main first(&engine, fake.platform());
            first.Load(QString());
            first.controls().mnuMotion->trigger();
        }
        frmMP3main second(&engine, fake.platform());
        second.Load(QString());
        QVERIFY(second.controls().mnuMotion->isChecked());
        QVERIFY(second.controls().mnuMotion2->isChecked());
        engine.startPlaying();
        QVERIFY(second.controls().tmrMotion->isActive());
    }

    void unstorableSettingStillSwitches()
    {
        WindowFixture f;
        // A failed write must not undo the switch or bother the user: the setting still reads "1"
        // for this session and no message box appears.
        f.fake.settings.failWrites = true;
        f.w->Load(QString());
        f.ui->mnuMotion->trigger();
        QCOMPARE(f.w->motionSetting(), QStringLiteral("1"));
        QVERIFY(f.fake.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestTitleDisplay)
#include "tst_title_display.moc"
