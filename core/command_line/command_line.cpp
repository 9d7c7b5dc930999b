/*
 * Turns the program's arguments into one absolute file name or a request for help or version text,
 * and builds those two texts. infoRequestFromArguments reads the raw argv, so it can run before
 * any Qt application object exists; argumentsOf on Windows asks QCoreApplication and needs one.
 * The list it returns has the form commandLineFromArguments takes.
 */
#include "core/command_line/command_line.h"

#include "core/paths/paths.h"
#include "core/paths/text_bounds.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>

#define VARNOLA_STR2(x) #x
// The # operator does not expand its operand, so this outer macro lets a version macro become its
// number before VARNOLA_STR2 quotes it.
#define VARNOLA_STR(x) VARNOLA_STR2(x)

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
    // Joined first: a name with spaces typed without quotes arrives as several arguments.
    QString text = arguments.join(QLatin1Char(' '));
    // Empty text must skip this step, or it would become cwd itself. The arguments "my" and
    // "song.mp3" with cwd "/home/me" give "/home/me/my song.mp3".
    if (!text.isEmpty() && !QDir::isAbsolutePath(text))
        text = QDir::cleanPath(QDir(cwd).absoluteFilePath(text));
    // The text names one file: longer than any path, it names none and is dropped like an
    // over-long playlist line.
    return canNameFile(text) ? text : QString();
}

InfoRequest infoRequestFromArguments(int argc, const char *const argv[])
{
    // argc counts the program's name too, so 2 means exactly one argument.
    if (argc != 2 || !argv[1])
        return InfoRequest::None;
    const char *arg = argv[1];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        return InfoRequest::Help;
    if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0)
        return InfoRequest::Version;
    return InfoRequest::None;
}

std::string usageText()
{
    return "Usage: varnola [FILE]\n"
           "   or: varnola --help | --version\n"
           "Play an MP3 track, or load an M3U playlist and play it, in one small window.\n"
           "\n"
           "  FILE           a track (a name containing .mp3) or a playlist (.m3u, .m3u8);\n"
           "                 the arguments are taken together as one name, joined by single\n"
           "                 spaces\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n"
           "\n"
           "Only one Varnola runs at a time: a second start ends at once and leaves the running\n"
           "player as it is, whatever FILE it was given.\n"
           "\n"
           "Files, sound output and its environment variables: see varnola(1).\n";
}

std::string versionText()
{
    // Adjacent literals join at compile time: 1, 2 and 3 give "Varnola 1.2.3".
    return "Varnola " VARNOLA_STR(VARNOLA_VERSION_MAJOR) "." VARNOLA_STR(VARNOLA_VERSION_MINOR) "." VARNOLA_STR(
        VARNOLA_VERSION_PATCH) "\n";
}
