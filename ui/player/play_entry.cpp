/*
 * Selects the entry before and after the engine and title steps; an exception from any step skips
 * the rest.
 */
#include "ui/player/play_entry.h"

#include "engine/media_engine.h"
#include "core/playlist/playlist_model.h"
#include "ui/window_context.h"

void PlayPlaylistEntry(WindowContext &context, PlaylistModel &playlist, int index)
{
    playlist.setCurrentIndex(index);
    const QString path = playlist.item(index);
    context.engine()->SetFileName(path);
    context.ShowTrackTitle(path);
    playlist.setCurrentIndex(index);
}
