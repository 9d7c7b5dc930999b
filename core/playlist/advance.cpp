/*
 * Index arithmetic for stepping through a playlist; the automatic advance is one step forwards.
 */
#include "core/playlist/advance.h"

std::optional<int> nextAdvanceIndex(bool streamEnded, int count, int current)
{
    if (!streamEnded || count < 2)
        return std::nullopt;
    return neighbourIndex(count, current, 1);
}

std::optional<int> neighbourIndex(int count, int current, int step)
{
    if (count <= 0)
        return std::nullopt;
    if (current < 0 || current >= count)
        return step >= 0 ? 0 : count - 1;
    // Adding count lifts a negative remainder: count 5, current 0, step -1 gives -1, then 4.
    return ((current + step) % count + count) % count;
}
