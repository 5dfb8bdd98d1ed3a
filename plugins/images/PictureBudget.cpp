/*
 * Decides by arithmetic alone, before pixels are allocated, whether a picture stays within the
 * side and memory limits.
 */
#include "plugins/images/PictureBudget.h"

#include "plugins/images/Resample.h"

bool PictureFits(uint64_t width, uint64_t height, uint32_t bytes_per_pixel, uint64_t decoder_bytes)
{
    // Bounding the sides first keeps the narrowing to 32 bits lossless and the products below from
    // overflowing.
    if (width == 0 || height == 0 || width > kMaxTextureSide * 2u || height > kMaxTextureSide * 2u)
        return false;
    const uint64_t texture_width = uint64_t(NearestPowerOfTwo(uint32_t(width)));
    const uint64_t texture_height = uint64_t(NearestPowerOfTwo(uint32_t(height)));
    if (texture_width > kMaxTextureSide || texture_height > kMaxTextureSide)
        return false;
    const uint64_t decoded = width * height * bytes_per_pixel;
    const uint64_t resampled =
        texture_width == width && texture_height == height ? 0 : texture_width * texture_height * bytes_per_pixel;
    // decoder_bytes is compared first so that the subtraction cannot wrap. 16384x16384 at 3 bytes
    // is 768 MiB and fails.
    return decoder_bytes <= kPictureMemoryBudget && decoded + resampled <= kPictureMemoryBudget - decoder_bytes;
}
