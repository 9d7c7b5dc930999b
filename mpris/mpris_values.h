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

// The volume bar counts hundredths of a decibel, its left end (minimum) meaning muted; the desktop
// wants a linear level, 0 silent and 1 full. Every other bar value v is the gain 10^(v/2000), which
// is what the engine applies; the left end is 0.
double mprisVolumeFromBar(int value, int minimum);
// The bar's nearest whole value for a level: the inverse of the above, clamped to the bar, so
// that reading back a value the bar took gives that value again. A level below the quietest
// audible step goes to that step or to muted, whichever is nearer. Nothing for NaN.
std::optional<int> barFromMprisVolume(double volume, int minimum, int maximum);
