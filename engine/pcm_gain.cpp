#include "engine/pcm_gain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pcm {

float gainForVolume(int hundredthsOfDb)
{
    const int v = std::clamp(hundredthsOfDb, -2500, 0);
    return v == 0 ? 1.0f : static_cast<float>(std::pow(10.0, v / 2000.0));
}

void applyGain(std::int16_t *samples, std::size_t count, float gain)
{
    if (gain == 1.0f)
        return;
    if (gain <= 0.0f) {
        std::memset(samples, 0, count * sizeof(std::int16_t));
        return;
    }
    // Fixed point with 30 fraction bits: plain integer work for the audio thread (a call to
    // the rounding functions per sample would cost more than the rest of the callback).
    const auto factor = static_cast<std::int64_t>(std::llround(static_cast<double>(gain) * (1 << 30)));
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t v = (samples[i] * factor + (std::int64_t(1) << 29)) >> 30;
        samples[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
    }
}

} // namespace pcm
