/*
 * Steps a font size to and fro between 3 and 8, the caller keeping direction between calls.
 */
#include "core/pulse/pulse.h"

#include <cmath>

int roundHalfToEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return static_cast<int>(floor) + 1;
    if (fraction < 0.5)
        return static_cast<int>(floor);
    // An exact half: 4.5 gives 4, 5.5 gives 6.
    const int f = static_cast<int>(floor);
    return f % 2 == 0 ? f : f + 1;
}

int nextPulseSize(double currentPointSize, int &direction)
{
    const int a = roundHalfToEven(currentPointSize);
    if (a > 7)
        direction = 0;
    // From 4 to 7 the direction passed in stands.
    if (a < 4)
        direction = 1;
    return direction == 1 ? a + 1 : a - 1;
}
