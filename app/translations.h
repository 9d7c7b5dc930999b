#pragma once

#include <QList>

class QCoreApplication;
class QLocale;
class QTranslator;

// The program's texts and Qt's own (its dialogs) in the language of locale, installed on app. The
// program is written in English: for English nothing is loaded, which spares the start-up.
// Returns the translators installed, which app owns.
QList<QTranslator *> installTranslations(QCoreApplication &app, const QLocale &locale);
