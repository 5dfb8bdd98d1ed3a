/*
 * Resizes pixel buffers by bilinear interpolation and picks power-of-two sides. ScaleImageBilinear
 * turns the depth into a compile-time channel count; Scale then walks the destination row by row,
 * with Step giving the source advance for each axis. No state is kept between calls, and the
 * caller owns both buffers.
 */
#include "plugins/images/Resample.h"

#include <cstddef>

namespace {

// The 16.16 step that puts the first sample on the first source pixel and the last on (or a
// fraction before) the last one; a destination side of 1 samples the first pixel only.
int32_t Step(int32_t source, int32_t destination)
{
    if (destination <= 1)
        return 0;
    // Rounding down keeps the last sample inside the source: 4 pixels to 8 give 196608 / 7 =
    // 28086, so sample 7 sits at 196602, which is column 2 with fraction 65530.
    return static_cast<int32_t>((static_cast<uint32_t>(source) << 16) - 0x10000) / (destination - 1);
}

template <int Channels>
void Scale(const uint8_t* source, int32_t source_width, int32_t source_height, uint8_t* destination,
           int32_t destination_width, int32_t destination_height)
{
    const int32_t step_x = Step(source_width, destination_width);
    const int32_t step_y = Step(source_height, destination_height);
    const size_t stride = size_t(source_width) * Channels;
    int32_t y = 0;
    for (int32_t j = 0; j < destination_height; ++j, y += step_y) {
        const int32_t row_a = y >> 16;
        // The lower neighbour stops at the last row, so a sample on that row, or a source one row
        // high, blends the row with itself instead of reading past the buffer.
        const int32_t row_b = row_a + 1 < source_height ? row_a + 1 : source_height - 1;
        const int32_t fy = y & 0xFFFF;
        const uint8_t* top_row = source + size_t(row_a) * stride;
        const uint8_t* bottom_row = source + size_t(row_b) * stride;
        int32_t x = 0;
        for (int32_t i = 0; i < destination_width; ++i, x += step_x) {
            const int32_t column_a = x >> 16;
            const int32_t column_b = column_a + 1 < source_width ? column_a + 1 : source_width - 1;
            const int32_t fx = x & 0xFFFF;
            const int32_t a = column_a * Channels;
            const int32_t b = column_b * Channels;
            for (int c = 0; c < Channels; ++c) {
                // With 100 and 200 at fx 0x8000 this is (100 * 32767 + 200 * 32768) >> 16 = 149.
                const int32_t top = (top_row[a + c] * (0xFFFF - fx) + top_row[b + c] * fx) >> 16;
                const int32_t bottom = (bottom_row[a + c] * (0xFFFF - fx) + bottom_row[b + c] * fx) >> 16;
                *destination++ = static_cast<uint8_t>((top * (0xFFFF - fy) + bottom * fy) >> 16);
            }
        }
    }
}

} // namespace

int32_t NearestPowerOfTwo(uint32_t n)
{
    // 64 bits let the power reach 2^32 for n above 2^31; in 32 bits the shift would wrap to 0 and
    // the loop would not end.
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    const uint64_t h = p / 2;
    // The comparison is in signed 32-bit sides; no int32 power lies above 2^30.
    if (p > 0x40000000u)
        return 0x40000000;
    // The halving drops the remainder: 341 compares 85 with 171 / 2 = 85 and goes up, 340 compares
    // 84 with 86 and goes down. Zero gives 1.
    return static_cast<int32_t>(n) - static_cast<int32_t>(h) < (static_cast<int32_t>(p) - static_cast<int32_t>(n)) / 2
               ? static_cast<int32_t>(h)
               : static_cast<int32_t>(p);
}

void ScaleImageBilinear(int32_t bits_per_pixel, const uint8_t* source, int32_t source_width,
                        int32_t source_height, uint8_t* destination, int32_t destination_width,
                        int32_t destination_height)
{
    // An empty source has no pixel to clamp to. A destination side of 0 or less needs no test, as
    // its loop does not run.
    if (source_width <= 0 || source_height <= 0)
        return;
    switch (bits_per_pixel) {
    case 8:
        return Scale<1>(source, source_width, source_height, destination, destination_width, destination_height);
    case 24:
        return Scale<3>(source, source_width, source_height, destination, destination_width, destination_height);
    case 32:
        return Scale<4>(source, source_width, source_height, destination, destination_width, destination_height);
    default:
        return;
    }
}
