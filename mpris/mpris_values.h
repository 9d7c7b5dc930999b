#pragma once

#include "engine/track_tags.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The values the desktop's media controls read, worked out from the player's own.

// The track the desktop is told about: what the engine opened, and its tags once they are read.
struct MprisTrack
{
    int serial = 0; // a new one for each new track; 0 when nothing has been opened
    QString path;
    double seconds = 0; // 0 when unknown
    TrackTags tags;
};

// The track's object path, "/org/mpris/MediaPlayer2/TrackList/NoTrack" without one.
QString mprisTrackId(int serial);
// The file's URL. The one place a track path becomes a URL.
QString trackUrl(const QString &path);
// mpris:trackid, xesam:url, mpris:length and the xesam fields the tags give; the title is the
// tag's, else the title strip's for the path. Empty when there is no track.
QVariantMap mprisMetadata(const MprisTrack &track);

// The furthest the seek bar can go (it counts milliseconds in an int), in microseconds.
inline constexpr qlonglong kFurthestSeek = 2'147'483'000'000LL;

// a + b, held at the ends of the range instead of overflowing.
qlonglong saturatingAdd(qlonglong a, qlonglong b);

// Where Seek by offset from position goes in a track of length (0 when unknown), all in
// microseconds: before the start is the start; past the end is the next track (pastEnd); with
// the length unknown, at most kFurthestSeek.
struct SeekTarget
{
    bool pastEnd = false;
    qlonglong position = 0;
};
SeekTarget seekTarget(qlonglong position, qlonglong offset, qlonglong length);
// Where SetPosition goes: nothing before the start or past the end, as the desktop's convention
// has it; with the length unknown, at most kFurthestSeek.
std::optional<qlonglong> setPositionTarget(qlonglong position, qlonglong length);
