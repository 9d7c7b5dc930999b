#pragma once

#include <QCoreApplication>
#include <QLatin1String>

// The program's names as its windows and messages show them. Constant-initialised, so they are
// safe to use from any static initialiser.

// The main window's caption, the title of its message boxes, and the name its setting is stored
// under.
inline constexpr QLatin1String kProgramName("Varnola");
// The application title: message boxes that give no title of their own show it.
inline constexpr QLatin1String kApplicationTitle("Tarvessa");
// The start of every standard error report; the failure's description follows.
inline constexpr QLatin1String kErrorPrefix(QT_TRANSLATE_NOOP("frmMP3main", "The following error occured:  "));
// The same in the user's language.
inline QString errorPrefix()
{
    return QCoreApplication::translate("frmMP3main", kErrorPrefix.data());
}
