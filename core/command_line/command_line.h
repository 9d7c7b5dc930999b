#pragma once

#include <QString>
#include <QStringList>

#include <string>

// The arguments after the program's name as the system handed them in (argv once the toolkit has
// taken its own options out): a path whose bytes are no UTF-8 keeps them.
QStringList argumentsOf(int argc, const char *const *argv);

// The program's argument text as one string: the arguments joined by single spaces, then made
// absolute against cwd when relative (shells pass relative paths, file managers do not). Text
// that can name no file (longer than the system's path limit) gives the empty command line.
QString commandLineFromArguments(const QStringList &arguments, const QString &cwd);

// A request for the help or the version text, answered before anything else starts (no window,
// no instance lock, no display needed). Only a lone "-h", "--help", "-V" or "--version" asks:
// no name the player could take as a track or playlist looks like that, and where the words
// stand among other arguments they stay part of the command line.
enum class InfoRequest { None, Help, Version };
InfoRequest infoRequestFromArguments(int argc, const char *const argv[]);

std::string usageText();
std::string versionText();
