#pragma once

#include <optional>

// The automatic advance after a stop: nothing unless the stop was the end of a track
// (streamEnded) and the playlist holds two or more tracks; else the track after current, the
// first one after the last or when none is selected (current -1).
std::optional<int> nextAdvanceIndex(bool streamEnded, int count, int current);

// The entry step places after current (1: the next, -1: the previous), wrapping at both ends;
// with none selected (current -1), the first entry forwards and the last one backwards. Nothing
// for an empty playlist.
std::optional<int> neighbourIndex(int count, int current, int step);
