#pragma once

#include <optional>

class PlaylistModel;
class WindowContext;

// The automatic advance after a stop: nothing unless the stop was the end of a track
// (streamEnded) and the playlist holds two or more tracks; else the track after current, the
// first one after the last or when none is selected (current -1).
std::optional<int> nextAdvanceIndex(bool streamEnded, int count, int current);

// The entry step places after current (1: the next, -1: the previous), wrapping at both ends;
// with none selected (current -1), the first entry forwards and the last one backwards. Nothing
// for an empty playlist.
std::optional<int> neighbourIndex(int count, int current, int step);

// Plays a playlist entry as the automatic advance does: selects it, hands it to the engine and
// shows its title. Throws StepError when a step fails.
void PlayPlaylistEntry(WindowContext &context, PlaylistModel &playlist, int index);
