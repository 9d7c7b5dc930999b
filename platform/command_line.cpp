#include "platform/command_line.h"

#include "platform/text_bounds.h"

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
    // The text names one file: longer than any path, it names none and is dropped like an
    // over-long playlist line.
    QString text = parts.join(QLatin1Char(' '));
    return canNameFile(text) ? text : QString();
}
