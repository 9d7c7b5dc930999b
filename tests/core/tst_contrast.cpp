/*
 * Checks the colour contrast functions with tables of colours. The first table fixes the ratio
 * itself, and the other two fix the decisions built on such a ratio: whether a theme colour may
 * stay, and which colour a focus frame gets. Rows on both sides of each limit pin it down to one
 * step of grey.
 */
#include "core/contrast/contrast.h"

#include <QTest>

// Lets Rgb values be stored in the columns of the data tables and fetched from them again.
Q_DECLARE_METATYPE(contrast::Rgb)

namespace {
constexpr contrast::Rgb kBlack{0, 0, 0};
constexpr contrast::Rgb kWhite{255, 255, 255};
constexpr contrast::Rgb kCyan{0, 255, 255};
} // namespace

class TestContrast : public QObject
{
    Q_OBJECT
private slots:
    void ratio_data()
    {
        QTest::addColumn<contrast::Rgb>("a");
        QTest::addColumn<contrast::Rgb>("b");
        QTest::addColumn<double>("expected");
        // The ratio is (lighter + 0.05) / (darker + 0.05) of the relative luminances. White is 1
        // and black 0, which gives 1.05 / 0.05 = 21, the highest possible value.
        QTest::newRow("black on white") << kBlack << kWhite << 21.0;
        QTest::newRow("white on black, either order") << kWhite << kBlack << 21.0;
        QTest::newRow("one colour") << contrast::Rgb{90, 120, 30} << contrast::Rgb{90, 120, 30} << 1.0;
        // Cyan has a luminance of 0.7874, the green and blue shares together, so the ratio is
        // 0.8374 / 0.05 = 16.748.
        QTest::newRow("cyan on black, the classic strip") << kCyan << kBlack << 16.748;
        QTest::newRow("mid grey on white") << contrast::Rgb{128, 128, 128} << kWhite << 3.949;
        QTest::newRow("cyan on a dark theme's light button text") << kCyan << contrast::Rgb{238, 238, 236} << 1.079;
        // Clamped, the colour becomes 0, 255, 255, which is cyan, so the ratio equals that of the
        // cyan row above.
        QTest::newRow("channels outside 0-255 are clamped") << contrast::Rgb{-10, 300, 255} << kBlack << 16.748;
    }
    void ratio()
    {
        QFETCH(contrast::Rgb, a);
        QFETCH(contrast::Rgb, b);
        QFETCH(double, expected);
        // The expected values are rounded to three decimals, hence the tolerance. The computed
        // ratio is printed on failure.
        QVERIFY2(qAbs(contrast::ratio(a, b) - expected) < 0.001, qPrintable(QString::number(contrast::ratio(a, b))));
    }

    void designedContrast_data()
    {
        QTest::addColumn<contrast::Rgb>("colour");
        QTest::addColumn<contrast::Rgb>("against");
        QTest::addColumn<bool>("kept");
        // Backgrounds under cyan text: a theme's dark button or window text colour is kept.
        QTest::newRow("classic black") << kBlack << kCyan << true;
        QTest::newRow("dark grey") << contrast::Rgb{48, 48, 48} << kCyan << true;
        // This row and the next enclose the limit. Against cyan, grey 74 has a ratio of about 7.07
        // and grey 75 about 6.96, so a change of the limit in either direction soon fails one of
        // them.
        QTest::newRow("darkest grey that still holds") << contrast::Rgb{74, 74, 74} << kCyan << true;
        QTest::newRow("one step lighter") << contrast::Rgb{75, 75, 75} << kCyan << false;
        QTest::newRow("navy") << contrast::Rgb{0, 0, 128} << kCyan << true;
        QTest::newRow("a dark theme's light text") << contrast::Rgb{238, 238, 236} << kCyan << false;
        QTest::newRow("mid grey") << contrast::Rgb{128, 128, 128} << kCyan << false;
        // Text on the black lists: a theme's highlight text is kept where it is light.
        QTest::newRow("white text") << kWhite << kBlack << true;
        QTest::newRow("yellow text") << contrast::Rgb{255, 255, 0} << kBlack << true;
        // A colour against itself has a ratio of 1, so black text on a black list must be
        // replaced.
        QTest::newRow("black highlight text") << kBlack << kBlack << false;
        QTest::newRow("dark blue highlight text") << contrast::Rgb{0, 0, 160} << kBlack << false;
    }
    void designedContrast()
    {
        QFETCH(contrast::Rgb, colour);
        QFETCH(contrast::Rgb, against);
        QFETCH(bool, kept);
        QCOMPARE(contrast::keepsDesignedContrast(colour, against), kept);
    }

    // A focus frame: the theme's highlight where it stands out by 3:1, else black or white.
    void readableOn_data()
    {
        QTest::addColumn<contrast::Rgb>("preferred");
        QTest::addColumn<contrast::Rgb>("background");
        QTest::addColumn<contrast::Rgb>("expected");
        const contrast::Rgb lightHighlight{48, 140, 198};
        const contrast::Rgb darkHighlight{21, 83, 158};
        QTest::newRow("light highlight on a light button") << lightHighlight << contrast::Rgb{239, 239, 239} << lightHighlight;
        QTest::newRow("light highlight on the black list") << lightHighlight << kBlack << lightHighlight;
        // This highlight reaches about 2.8:1 on black, just short of 3:1. White takes its place,
        // as black would vanish there.
        QTest::newRow("dark highlight on the black list") << darkHighlight << kBlack << kWhite;
        QTest::newRow("dark highlight on a dark button") << darkHighlight << contrast::Rgb{53, 53, 53} << kWhite;
        // Both colours are light, so the frame falls back to black.
        QTest::newRow("pale highlight on a light button") << contrast::Rgb{200, 220, 255} << contrast::Rgb{239, 239, 239} << kBlack;
        // Against white, grey 148 has a ratio of about 3.03 and stays, while grey 149 in the next
        // row has about 2.995 and gives way to black.
        QTest::newRow("just over 3:1 is enough") << contrast::Rgb{148, 148, 148} << kWhite << contrast::Rgb{148, 148, 148};
        QTest::newRow("just under is not") << contrast::Rgb{149, 149, 149} << kWhite << kBlack;
    }
    void readableOn()
    {
        QFETCH(contrast::Rgb, preferred);
        QFETCH(contrast::Rgb, background);
        QFETCH(contrast::Rgb, expected);
        const contrast::Rgb got = contrast::readableOn(preferred, background, contrast::kNonText);
        // Compared channel by channel, with the colour that was returned printed on failure.
        QVERIFY2(got.r == expected.r && got.g == expected.g && got.b == expected.b,
                 qPrintable(QStringLiteral("%1,%2,%3").arg(got.r).arg(got.g).arg(got.b)));
    }
};

// The colours are plain numbers, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
