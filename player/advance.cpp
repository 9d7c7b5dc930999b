/*
 * Picks the playlist index that follows a finished track, wrapping to 0.
 */
#include "player/advance.h"

std::optional<int> nextAdvanceIndex(bool streamEnded, int count, int current)
{
    if (!streamEnded || count < 2)
        return std::nullopt;
    return current + 1 == count ? 0 : current + 1;
}
