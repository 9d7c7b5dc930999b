#pragma once

#include <optional>

// The automatic advance after a stop: nothing unless the stop was the end of a track
// (streamEnded) and the playlist holds two or more tracks; else the track after current, the
// first one after the last or when none is selected (current -1).
std::optional<int> nextAdvanceIndex(bool streamEnded, int count, int current);
