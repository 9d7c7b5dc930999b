#pragma once

#include <QString>

// Track paths in the two styles the program knows: Windows (drive letter, backslash, file names
// that ignore case) and POSIX (slash, case-sensitive). The running system uses nativePathStyle().
enum class PathStyle { Windows, Posix };

PathStyle nativePathStyle();
QChar pathSeparator(PathStyle style);

// The display title of a track: the file name without its four-character extension, first letter
// upper-cased, bytes that are no UTF-8 shown as U+FFFD. Throws StepError when the path leaves no title (four characters or fewer, or a
// file name of exactly four characters).
QString TitleFromPath(const QString &path, PathStyle style = nativePathStyle());

// Whether a path handed in from outside names an MP3 file by an absolute path (Windows: a plain
// drive-letter path).
bool PendingPathIsMp3(const QString &pendingPath, PathStyle style = nativePathStyle());

// folder + separator + name; no separator after a folder that already ends in one (a root).
// upperFolder upper-cases the folder where file names ignore case (Windows style only).
QString FullPath(const QString &folder, const QString &name, bool upperFolder,
                 PathStyle style = nativePathStyle());

// A dropped path: a doubled separator after the root made single, the first character upper-cased.
QString RepairDroppedPath(const QString &path, PathStyle style = nativePathStyle());

// Whether text contains needle without regard to case (command-line dispatch).
bool containsNoCase(const QString &text, const QString &needle);
// Whether the end of path, lower-cased, equals ext (".mp3", ".m3u").
bool hasExtension(const QString &path, const QString &ext);
// Whether path names a playlist file: ".m3u" or ".m3u8" in any letter case.
bool isPlaylistPath(const QString &path);
