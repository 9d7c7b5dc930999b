#pragma once

#include <QString>
#include <QStringList>

// The program's argument text as one string: the arguments joined by single spaces, each relative
// path made absolute against cwd first (shells pass relative paths, file managers do not). Text
// that can name no file (longer than the system's path limit) gives the empty command line.
QString commandLineFromArguments(const QStringList &arguments, const QString &cwd);
