#include "platform/command_line.h"

#include <QDir>

QString commandLineFromArguments(const QStringList &arguments, const QString &cwd)
{
    QStringList parts;
    parts.reserve(arguments.size());
    const QDir base(cwd);
    for (const QString &arg : arguments) {
        if (arg.isEmpty() || QDir::isAbsolutePath(arg))
            parts << arg;
        else
            parts << QDir::cleanPath(base.absoluteFilePath(arg));
    }
    return parts.join(QLatin1Char(' '));
}
