#pragma once

#include <cstddef>
#include <cstdint>

namespace pcm {

// The factor for a volume in hundredths of a decibel (clamped to -2500..0): 10^(v/2000).
float gainForVolume(int hundredthsOfDb);
// Scales samples in place, rounding to the nearest value (halves up); a gain of 1 leaves them
// untouched.
void applyGain(std::int16_t *samples, std::size_t count, float gain);

} // namespace pcm
