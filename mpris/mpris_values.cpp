/*
 * Works out what the bus is told about a track and where its seek requests land. The functions
 * keep no state: mprisMetadata builds its map with the id and URL helpers, and the two seek
 * functions take and return microseconds, treating a length of 0 as unknown.
 */
#include "mpris/mpris_values.h"

#include "core/paths/paths.h"
#include "core/names/step_error.h"
#include "core/paths/path_rules.h"

#include <QDBusObjectPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QString mprisTrackId(int serial)
{
    if (serial <= 0)
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    return QStringLiteral("/io/github/varnola/Varnola/track/%1").arg(serial);
}

QString trackUrl(const QString &path)
{
    // The name's own bytes, so that a name that is no UTF-8 still names the file.
    return QString::fromLatin1(paths::fileUrl(path));
}

QVariantMap mprisMetadata(const MprisTrack &track)
{
    QVariantMap map;
    if (track.serial <= 0)
        return map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(mprisTrackId(track.serial))));
    map.insert(QStringLiteral("xesam:url"), trackUrl(track.path));
    // Seconds become whole microseconds, so 1.5 gives 1500000; an unknown length leaves the key
    // out instead of announcing zero.
    if (track.seconds > 0)
        map.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(std::llround(track.seconds * 1e6)));
    QString title = fromUtf8(track.tags.title);
    if (title.isEmpty()) {
        try {
            title = TitleFromPath(track.path);
        } catch (const StepError &) {
            // A path that leaves the strip no title gives the desktop none either.
        }
    }
    if (!title.isEmpty())
        map.insert(QStringLiteral("xesam:title"), title);
    if (!track.tags.artists.empty()) {
        QStringList artists;
        for (const std::string &artist : track.tags.artists)
            artists.append(fromUtf8(artist));
        map.insert(QStringLiteral("xesam:artist"), artists);
    }
    if (!track.tags.album.empty())
        map.insert(QStringLiteral("xesam:album"), fromUtf8(track.tags.album));
    return map;
}

qlonglong saturatingAdd(qlonglong a, qlonglong b)
{
    qlonglong sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qlonglong>::max() : std::numeric_limits<qlonglong>::min();
    return sum;
}

SeekTarget seekTarget(qlonglong position, qlonglong offset, qlonglong length)
{
    // A negative position counts as the start before the offset is added. Position 5000000 with
    // offset -8000000 gives -3000000, which is held at 0.
    const qlonglong target = std::max<qlonglong>(0, saturatingAdd(std::max<qlonglong>(0, position), offset));
    // Landing exactly on the end is still a seek within the track.
    if (length > 0 && target > length)
        return {true, 0};
    return {false, std::min(target, kFurthestSeek)};
}

std::optional<qlonglong> setPositionTarget(qlonglong position, qlonglong length)
{
    // Out-of-range requests are refused here, where seekTarget would clamp a negative one to the
    // start.
    if (position < 0 || (length > 0 && position > length))
        return std::nullopt;
    return std::min(position, kFurthestSeek);
}
