/*
 * Computes contrast from sRGB channels: each is made linear, the three are weighed into a
 * luminance, and two luminances give the ratio that both colour rules test.
 */
#include "core/contrast/contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {
namespace {
double linear(int channel)
{
    const double c = std::clamp(channel, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

double luminance(Rgb colour)
{
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double ratio(Rgb a, Rgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool keepsDesignedContrast(Rgb colour, Rgb against)
{
    return ratio(colour, against) >= kDesigned;
}

Rgb readableOn(Rgb preferred, Rgb background, double least)
{
    if (ratio(preferred, background) >= least)
        return preferred;
    constexpr Rgb black{0, 0, 0};
    constexpr Rgb white{255, 255, 255};
    // The two ratios multiply to 21, so the better one is at least about 4.58; least is not
    // checked again.
    return ratio(black, background) >= ratio(white, background) ? black : white;
}
} // namespace contrast
