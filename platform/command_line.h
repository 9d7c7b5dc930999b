#pragma once

#include <QString>
#include <QStringList>

// The arguments after the program's name as the system handed them in (argv once the toolkit has
// taken its own options out): a path whose bytes are no UTF-8 keeps them.
QStringList argumentsOf(int argc, const char *const *argv);

// The program's argument text as one string: the arguments joined by single spaces, each relative
// path made absolute against cwd first (shells pass relative paths, file managers do not).
QString commandLineFromArguments(const QStringList &arguments, const QString &cwd);
