#pragma once

class PlaylistModel;
class WindowContext;

// Plays a playlist entry as the automatic advance does: selects it, hands it to the engine and
// shows its title. Throws StepError when a step fails.
void PlayPlaylistEntry(WindowContext &context, PlaylistModel &playlist, int index);
