/*
 * Checks the German and French translations from two sides. One test reads the .ts files as XML
 * and gathers the faults of each message; the others install the translators for a locale and look
 * at the texts and button widths that result. Widgets take their texts while they are built, so a
 * Translated object has to exist before the WindowFixture. Being declared first, it is also
 * destroyed last, after the window is gone.
 */
#include "app/main_window.h"
#include "app/translations.h"
#include "ui/help_about/frm_about.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {
// Separators are left out, since the words alone are compared here.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator())
            texts << a->text();
    }
    return texts;
}

// Counts spaces and no other white space. A text made of spaces alone counts in full, here and in
// trailingBlanks().
int leadingBlanks(const QString &s)
{
    int n = 0;
    while (n < s.size() && s.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

int trailingBlanks(const QString &s)
{
    int n = 0;
    while (n < s.size() && s.at(s.size() - 1 - n) == QLatin1Char(' '))
        ++n;
    return n;
}

// Collects markers such as %1 and sorts them, because a translation may change their order: "%2 of
// %1" matches "%1 of %2". A marker used twice is listed twice, so losing one of the two is
// noticed.
QStringList placeholders(const QString &s)
{
    QStringList found;
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("%\\d")).globalMatch(s))
        found << m.captured();
    found.sort();
    return found;
}

// Installs the translations for a locale for as long as it lives.
struct Translated
{
    // Owned by this object, which removes and deletes them in its destructor.
    QList<QTranslator *> translators;
    explicit Translated(const QLocale &locale)
        : translators(installTranslations(*QCoreApplication::instance(), locale))
    {}
    ~Translated()
    {
        for (QTranslator *t : std::as_const(translators)) {
            // Taken out of the application first, so that no lookup can reach a translator that is
            // being deleted.
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    // A copy would delete the same translators a second time.
    Translated(const Translated &) = delete;
    Translated &operator=(const Translated &) = delete;
};
} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { frmMP3main::nameFontStandIns(); }

    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("German") << QStringLiteral(VARNOLA_SOURCE_DIR "/app/translations/varnola_de.ts");
        QTest::newRow("French") << QStringLiteral(VARNOLA_SOURCE_DIR "/app/translations/varnola_fr.ts");
    }
    void everyTextIsTranslated()
    {
        QFETCH(QString, file);
        QFile ts(file);
        QVERIFY(ts.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&ts);
        // In a .ts file the context name comes before its messages and each source before its
        // translation. So both variables belong to the current message when its translation is
        // reached.
        QString context, source;
        int messages = 0;
        QStringList faults;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                ++messages;
                // The attribute must be read before readElementText(), which moves the reader on
                // to the closing tag. Qt's tools set a type such as "unfinished" on messages that
                // are not ready for use.
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                const QString text = xml.readElementText();
                const QString where = context + QLatin1String(": \"") + source + QLatin1Char('"');
                // The chain reports the first fault of a message and skips the rest. For a source
                // "Track: " and a text "Titel:" the trailing blanks are 1 and 0, so the blanks are
                // reported.
                if (!type.isEmpty() || text.isEmpty())
                    faults << where + QLatin1String(" is not translated");
                else if (leadingBlanks(text) != leadingBlanks(source) || trailingBlanks(text) != trailingBlanks(source))
                    faults << where + QLatin1String(" loses its blanks");
                else if (placeholders(text) != placeholders(source))
                    faults << where + QLatin1String(" loses a placeholder");
                else if (source.contains(QLatin1Char('&')) != text.contains(QLatin1Char('&')))
                    faults << where + QLatin1String(" loses its access key");
                // Names must appear unchanged in the translation. This check stands outside the
                // chain, so it can add to a fault found above.
                for (const char *name : {"Varnola", "Tarvessa"}) {
                    if (source.contains(QLatin1String(name)) && !text.contains(QLatin1String(name)))
                        faults << where + QLatin1String(" loses the name ") + QLatin1String(name);
                }
            }
        }
        // The loop also ends at malformed XML, since atEnd() is true after an error. Without this
        // check a file broken halfway could pass on its first half.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Guards against a file that parses but holds few or no messages, for which the fault list
        // would be empty too.
        QVERIFY(messages > 50);
        QCOMPARE(faults, QStringList());
    }

    void englishLoadsNothing_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("C") << QLocale::c();
    }
    void englishLoadsNothing()
    {
        QFETCH(QLocale, locale);
        Translated translated(locale);
        // The texts in the source are English already, so there is nothing to install, not even
        // Qt's own translation.
        QVERIFY(translated.translators.isEmpty());
    }

    void theWindowSpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("fileOptions");
        QTest::addColumn<QString>("viewPlaylist");
        QTest::addColumn<QString>("qtCancel");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringList{"Auswahl abspielen", "Aktualisieren", "Zur Wiedergabeliste hinzufügen",
                                               "Wiedergabeliste leeren", "Animierter Titel", "Wiedergabeliste öffnen",
                                               "Wiedergabeliste speichern", "Hilfe", "Info"}
                                << QStringLiteral("Wiedergabeliste anzeigen") << QStringLiteral("Abbrechen");
        // Expects the same texts as for Germany: the language decides, and the country needs no
        // translation of its own.
        QTest::newRow("Austrian German") << QLocale(QLocale::German, QLocale::Austria)
                                         << QStringList{"Auswahl abspielen", "Aktualisieren", "Zur Wiedergabeliste hinzufügen",
                                                        "Wiedergabeliste leeren", "Animierter Titel", "Wiedergabeliste öffnen",
                                                        "Wiedergabeliste speichern", "Hilfe", "Info"}
                                         << QStringLiteral("Wiedergabeliste anzeigen") << QStringLiteral("Abbrechen");
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                                << QStringList{"Lire la sélection", "Actualiser", "Ajouter à la liste de lecture",
                                               "Vider la liste de lecture", "Titre animé", "Ouvrir une liste de lecture",
                                               "Enregistrer la liste de lecture", "Aide", "À propos"}
                                << QStringLiteral("Afficher la liste de lecture") << QStringLiteral("Annuler");
    }
    void theWindowSpeaksTheUsersLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, fileOptions);
        QFETCH(QString, viewPlaylist);
        QFETCH(QString, qtCancel);
        // Must come before the fixture, because the menus and buttons take their texts when the
        // window is built.
        Translated translated(locale);
        QCOMPARE(translated.translators.size(), 2); // the program's and Qt's own
        WindowFixture f;
        QCOMPARE(menuTexts(f.ui->mnuFileOptions), fileOptions);
        QCOMPARE(f.ui->cmdPlaylist->text(), viewPlaylist);
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Varnola")); // a proper name
        // Qt's own dialogs, the file dialog among them.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), qtCancel);
    }

    void aboutButtonsFitTheirCaptions_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }
    void aboutButtonsFitTheirCaptions()
    {
        QFETCH(QLocale, locale);
        Translated translated(locale);
        WindowFixture f;
        // Lives on the stack although it has a parent. It is declared after the fixture and so is
        // destroyed before the window, which therefore does not try to delete it.
        frmAbout about(f.fake.platform(), QStringLiteral("Varnola"), f.w.get());
        // This is the family that was asked for, not necessarily the one the system draws with.
        QCOMPARE(about.cmdSysInfo->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(about.cmdSysInfo->font().pointSizeF(), 8.25);
        // The size hint is the room the caption needs in its font, and the button's width is what
        // the layout gives it. Longer translated captions must still fit.
        for (QPushButton *b : {about.cmdOK, about.cmdSysInfo})
            QVERIFY2(b->sizeHint().width() <= b->width(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 px of %3").arg(b->text()).arg(b->sizeHint().width()).arg(b->width())));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
