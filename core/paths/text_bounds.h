#pragma once

#include <QString>

// Bounds on text that comes from outside (playlists, the command line) before it becomes a path
// or is laid out on screen: Qt lays out a label of a megabyte for seconds.

// The longest path, in the system's encoding, that the system can open.
qsizetype pathLimitBytes();

// Whether text could name a file at all: no NUL character and shorter than the path limit.
bool canNameFile(const QString &text);

// Text shown to the user: longer text keeps its start and its end (where a path's file name is)
// around an ellipsis.
inline constexpr qsizetype kDisplayChars = 256;
QString elideForDisplay(const QString &text, qsizetype maxChars = kDisplayChars);
