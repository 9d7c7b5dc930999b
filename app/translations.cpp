/*
 * Loads the program's and Qt's own translations for a locale and installs them. It must run before
 * the controls are built, as their texts are looked up once, at creation.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QList<QTranslator *> installTranslations(QCoreApplication &app, const QLocale &locale)
{
    QList<QTranslator *> installed;
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return installed;
    const auto install = [&](const QString &name, const QString &folder) {
        // A missing translation is no error: its translator is deleted and those texts stay in the
        // source language.
        auto *translator = new QTranslator(&app);
        if (translator->load(locale, name, QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator))
            installed.append(translator);
        else
            delete translator;
    };
    install(QStringLiteral("varnola"), QStringLiteral(":/i18n"));
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installed;
}
