/*
 * Turns process arguments into text: argumentsOf yields them as a list without the program's name,
 * and commandLineFromArguments makes a list into one string.
 */
#include "platform/command_line.h"

#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>

QStringList argumentsOf(int argc, const char *const *argv)
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QCoreApplication::arguments().mid(1); // the wide command line
#else
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(paths::decode(argv[i]));
    return args;
#endif
}

QString commandLineFromArguments(const QStringList &arguments, const QString &cwd)
{
    QStringList parts;
    parts.reserve(arguments.size());
    const QDir base(cwd);
    for (const QString &arg : arguments) {
        // An empty argument stays empty, as resolving it would yield cwd itself. With cwd /music,
        // "../a.mp3" becomes "/a.mp3".
        if (arg.isEmpty() || QDir::isAbsolutePath(arg))
            parts << arg;
        else
            parts << QDir::cleanPath(base.absoluteFilePath(arg));
    }
    return parts.join(QLatin1Char(' '));
}
