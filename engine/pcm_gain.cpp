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
    for (std::size_t i = 0; i < count; ++i) {
        const float v = std::nearbyint(static_cast<float>(samples[i]) * gain);
        samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

} // namespace pcm
