#include "app/main_window.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/transport/transport_panel.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_view.h"
#include "support/fake_engine.h"
#include "support/painted_contrast.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

namespace {
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, QColor(238, 238, 236));
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, QColor(238, 238, 236));
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    p.setColor(QPalette::Highlight, QColor(21, 83, 158));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return p;
}

// A light theme whose button text is dark grey: dark enough to stay behind the cyan title.
QPalette lightWithGreyButtonText()
{
    QPalette p = QApplication::style()->standardPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, QColor(48, 48, 48));
    return p;
}

// A theme whose selected text is black (on a light highlight): unreadable on the black lists.
QPalette blackHighlightedText()
{
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Highlight, QColor(255, 220, 0));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// The middle of a button: where its glyph is, away from its frame.
QRect glyphArea(const QWidget *button)
{
    QRect r(0, 0, 12, 12);
    r.moveCenter(button->rect().center());
    return r;
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// Whether some pixel of area is the colour.
bool draws(QWidget *widget, const QRect &area, const QColor &colour)
{
    const QImage image = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(QColor(image.pixel(x, y)), colour))
                return true;
        }
    }
    return false;
}

// Eight folders deep, each name longer than the folder list is wide when indented the old way.
QString makeDeepFolder(const QString &base)
{
    QString path = base;
    for (int level = 1; level <= 8; ++level)
        path += QStringLiteral("/Album With Spaces In Its Name %1").arg(level);
    QDir().mkpath(path + QStringLiteral("/CD 1"));
    QDir().mkpath(path + QStringLiteral("/CD 2"));
    return path;
}
} // namespace

Q_DECLARE_METATYPE(QPalette)

class TestAppearance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_original = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(m_original); }

    void classicColoursReadInEveryTheme_data()
    {
        QTest::addColumn<QPalette>("theme");
        QTest::addColumn<bool>("switchedWhileRunning");
        QTest::addColumn<QColor>("stripBackground");
        const QPalette light = QApplication::style()->standardPalette();
        QTest::newRow("light") << light << false << QColor(light.color(QPalette::ButtonText));
        QTest::newRow("dark") << darkPalette() << false << QColor(Qt::black);
        QTest::newRow("dark, switched to while running") << darkPalette() << true << QColor(Qt::black);
        QTest::newRow("dark grey button text is kept") << lightWithGreyButtonText() << false << QColor(48, 48, 48);
        QTest::newRow("black selected text") << blackHighlightedText() << true << QColor(light.color(QPalette::ButtonText));
    }
    void classicColoursReadInEveryTheme()
    {
        QFETCH(QPalette, theme);
        QFETCH(bool, switchedWhileRunning);
        QFETCH(QColor, stripBackground);
        if (!switchedWhileRunning)
            QApplication::setPalette(theme);
        WindowFixture f({QStringLiteral("Morning Light.mp3"), QStringLiteral("Night Train.mp3")});
        f.browse();
        f.ui->playlist->append(f.path(QStringLiteral("Morning Light.mp3")));
        f.ui->lstPlaylist->show();
        f.w->show();
        if (switchedWhileRunning) {
            QApplication::setPalette(theme);
            QCoreApplication::processEvents(); // the change reaches the widgets as posted events
        }
        // Enough drives that the open list is mostly unselected rows.
        f.fake.drives.mounted = {QStringLiteral("/"), QStringLiteral("/media/a"), QStringLiteral("/media/b"),
                                 QStringLiteral("/media/c"), QStringLiteral("/media/d")};
        f.ui->Drive1->showPopup();

        struct Check { const char *what; QWidget *widget; QRect area; double least; };
        const Check texts[] = {
            {"title strip", f.ui->lblMP3display, f.ui->lblMP3display->contentsRect(), 4.5},
            {"playlist", f.ui->lstPlaylist->viewport(), {}, 4.5},
            {"file list", f.ui->File1->viewport(), {}, 4.5},
            {"folder list", f.ui->Dir1->viewport(), {}, 4.5},
            {"drive list, closed", f.ui->Drive1, {}, 4.5},
            {"drive list, open", f.ui->Drive1->view()->viewport(), {}, 4.5},
            {"play glyph", f.ui->MPlayer->playButton(), glyphArea(f.ui->MPlayer->playButton()), 3.0},
            {"up arrow", f.ui->cmdSort[0], glyphArea(f.ui->cmdSort[0]), 3.0},
        };
        for (const Check &c : texts) {
            const PaintedContrast painted = paintedContrast(c.widget, c.area);
            QVERIFY2(painted.ratio >= c.least,
                     qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                    .arg(QLatin1String(c.what), painted.foreground.name(),
                                         painted.background.name())
                                    .arg(painted.ratio, 0, 'f', 2)));
        }
        // The classic look: a dark strip as the theme allows, the lists black.
        QCOMPARE(paintedContrast(f.ui->lblMP3display, f.ui->lblMP3display->contentsRect()).background,
                 stripBackground);
        const QColor title = paintedContrast(f.ui->lblMP3display, f.ui->lblMP3display->contentsRect()).foreground;
        QVERIFY2(title.red() < 16 && title.green() > 230 && title.green() == title.blue(), qPrintable(title.name()));
        QCOMPARE(paintedContrast(f.ui->File1->viewport()).background, QColor(Qt::black));
        QVERIFY(contrast::luminance(rgbOf(paintedContrast(f.ui->Drive1).background)) < 0.01);
        QCOMPARE(paintedContrast(f.ui->Drive1->view()->viewport()).background, QColor(Qt::black));

        // A disabled glyph is drawn in the theme's disabled button text, not in its button text.
        QToolButton *pause = f.ui->MPlayer->pauseButton();
        QVERIFY(!pause->isEnabled());
        const QPalette &now = QApplication::palette();
        QVERIFY(draws(pause, glyphArea(pause), now.color(QPalette::Disabled, QPalette::ButtonText)));
        QVERIFY(!draws(pause, glyphArea(pause), now.color(QPalette::Active, QPalette::ButtonText)));
    }

    void folderRowsAsTallAsFileRows()
    {
        WindowFixture f({QStringLiteral("a.mp3")});
        QDir(f.folder()).mkpath(QStringLiteral("sub"));
        f.browse();
        DirList *dirs = f.ui->Dir1;
        QCOMPARE(dirs->sizeHintForRow(0), f.ui->File1->sizeHintForRow(0));
        QVERIFY2(dirs->viewport()->height() / dirs->sizeHintForRow(0) >= 3,
                 qPrintable(QStringLiteral("%1 px rows in %2 px").arg(dirs->sizeHintForRow(0)).arg(dirs->viewport()->height())));
    }

    void deepFolderStaysReadable()
    {
        WindowFixture f;
        const QString deepest = makeDeepFolder(f.folder());
        f.w->show();
        DirList *dirs = f.ui->Dir1;
        QVERIFY(dirs->setPath(deepest));
        const int open = dirs->ancestorCount() - 1;
        QCOMPARE(dirs->count(), open + 3);

        QVERIFY(!dirs->horizontalScrollBar()->isVisible());
        QCOMPARE(dirs->horizontalScrollBar()->maximum(), 0);
        const QRect viewport = dirs->viewport()->rect();
        const QImage image = dirs->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int row = open; row < dirs->count(); ++row) {
            const QRect r = dirs->visualRect(dirs->model()->index(row, 0));
            QVERIFY2(viewport.contains(r), qPrintable(QStringLiteral("row %1 is out of sight").arg(row)));
            // Stepped in at most a quarter of the width: the names keep most of it.
            int firstDrawn = -1;
            for (int x = 0; x < image.width() && firstDrawn < 0; ++x) {
                for (int y = r.top(); y <= r.bottom() && firstDrawn < 0; ++y) {
                    if (image.pixel(x, y) != qRgb(0, 0, 0))
                        firstDrawn = x;
                }
            }
            QVERIFY2(firstDrawn >= 0 && firstDrawn <= viewport.width() / 4 + 4,
                     qPrintable(QStringLiteral("row %1 starts at %2 of %3").arg(row).arg(firstDrawn).arg(viewport.width())));
        }
        // The over-long name of the open folder keeps its start and its end.
        QCOMPARE(dirs->textElideMode(), Qt::ElideMiddle);
    }

    // Where the keyboard acts shows on the transport buttons, the volume bar and the folder list,
    // in light and dark themes: a frame along the control's edge at 3:1 or more against the
    // control's background, gone when the focus leaves.
    void focusFrameStandsOut_data()
    {
        QTest::addColumn<QPalette>("theme");
        QTest::addColumn<QString>("control");
        const QPalette light = QApplication::style()->standardPalette();
        for (const char *control : {"play", "hsVol", "Dir1"}) {
            QTest::addRow("light, %s", control) << light << QString::fromLatin1(control);
            QTest::addRow("dark, %s", control) << darkPalette() << QString::fromLatin1(control);
        }
        QTest::addRow("black highlight text, Dir1") << blackHighlightedText() << QStringLiteral("Dir1");
    }
    void focusFrameStandsOut()
    {
        QFETCH(QPalette, theme);
        QFETCH(QString, control);
        QApplication::setPalette(theme);
        WindowFixture f({QStringLiteral("a.mp3")});
        f.browse();
        f.w->show();
        QApplication::setActiveWindow(f.w.get());
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.engine.changeState(MediaEngine::Paused); // Play enabled
        QWidget *w = control == QLatin1String("play") ? f.ui->MPlayer->playButton()
                     : control == QLatin1String("hsVol") ? static_cast<QWidget *>(f.ui->hsVol)
                                                         : static_cast<QWidget *>(f.ui->Dir1);
        f.ui->cmdHelp->setFocus(Qt::TabFocusReason);
        const QImage before = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background = paintedContrast(w).background;
        w->setFocus(Qt::TabFocusReason);
        const QImage focused = w->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The frame runs along all four edges: an outer line and an inner one, which stand out
        // from each other, and one of which stands out from the background.
        QVERIFY(focused != before);
        const int x = focused.width() / 2, y = focused.height() / 2, r = focused.width() - 1, b = focused.height() - 1;
        const QColor outer(focused.pixel(0, y)), inner(focused.pixel(1, y));
        for (const QPoint p : {QPoint(r, y), QPoint(x, 0), QPoint(x, b)})
            QCOMPARE(QColor(focused.pixel(p)), outer);
        for (const QPoint p : {QPoint(r - 1, y), QPoint(x, 1), QPoint(x, b - 1)})
            QCOMPARE(QColor(focused.pixel(p)), inner);
        const double between = contrast::ratio(rgbOf(outer), rgbOf(inner));
        const double against = std::max(contrast::ratio(rgbOf(outer), rgbOf(background)),
                                        contrast::ratio(rgbOf(inner), rgbOf(background)));
        QVERIFY2(between >= 3.0 && against >= 3.0,
                 qPrintable(QStringLiteral("%1 and %2 on %3: %4:1 between, %5:1 against")
                                .arg(outer.name(), inner.name(), background.name())
                                .arg(between, 0, 'f', 2).arg(against, 0, 'f', 2)));

        f.ui->cmdHelp->setFocus(Qt::TabFocusReason);
        QCOMPARE(w->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    }

    // A title that wraps past the strip is drawn as a label tall enough for it draws it: from the
    // top, so its first lines show whole and the last ones are cut off.
    void wrappingTitleShowsItsFirstLines_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QString>("title");
        const QString longTitle = QStringLiteral("The Long And Winding Road Live At The Hollywood Bowl 1965 "
                                                 "Remastered Deluxe Edition Bonus Track");
        QTest::newRow("one line, 9 pt") << 9 << QStringLiteral("Song");
        QTest::newRow("wraps, 7 pt") << 7 << longTitle;
        QTest::newRow("wraps, 9 pt") << 9 << longTitle;
        QTest::newRow("wraps, 3 pt") << 3 << (longTitle + QLatin1Char(' ')).repeated(10);
    }
    void wrappingTitleShowsItsFirstLines()
    {
        QFETCH(int, pointSize);
        QFETCH(QString, title);
        WindowFixture f;
        QLabel *strip = f.ui->lblMP3display;
        QFont font = strip->font();
        font.setPointSize(pointSize);
        strip->setFont(font);
        strip->setText(title);
        f.w->show();

        QLabel tall(title);
        tall.setTextFormat(Qt::PlainText);
        tall.setWordWrap(true);
        tall.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        tall.setFrameStyle(strip->frameStyle());
        tall.setFont(strip->font());
        tall.setPalette(strip->palette());
        tall.setAutoFillBackground(strip->autoFillBackground());
        const int needed = tall.heightForWidth(strip->width());
        QVERIFY2(needed > 0 && needed < 400, qPrintable(QString::number(needed)));
        // The long titles do not fit: the strip cuts them off.
        QCOMPARE(needed > strip->height(), title.size() > 10);
        tall.setFixedSize(strip->width(), 400);

        // All but the strip's bottom border.
        const QRect area(0, 0, strip->width(), strip->height() - 1);
        const QImage shown = strip->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = tall.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, whole);
    }

private:
    QPalette m_original;

};

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"

