#pragma once

#include <cstdint>

// Power-of-two sides for OpenGL 1.1 textures.

// The power of two nearest to n, leaning up: the lower power is taken only while n lies in the
// lower third of the span between it and the next (300 and 340 give 256, 341 gives 512).
int32_t NearestPowerOfTwo(uint32_t n);

// Resamples 8-, 24- or 32-bit pixels (rows without gaps) bilinearly in 16.16 fixed point, each
// channel on its own; any other depth writes nothing. Each pair of weights sums to 0xFFFF, so a
// pass darkens a little (uniform 255 becomes 253). The destination holds width x height pixels.
void ScaleImageBilinear(int32_t bits_per_pixel, const uint8_t* source, int32_t source_width,
                        int32_t source_height, uint8_t* destination, int32_t destination_width,
                        int32_t destination_height);
