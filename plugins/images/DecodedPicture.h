#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// A decoded picture: 8-bit channels, rows without gaps, the file's last row first (as OpenGL
// reads a texture). Buffers are shared, so importers that take each other's data never free one
// twice.
struct DecodedPicture
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytes_per_pixel = 0;
    std::shared_ptr<uint8_t[]> pixels;
    // PNG only: the header's bit depth and colour type (0 grey, 2 RGB, 3 palette, 4 grey with
    // alpha, 6 RGBA).
    int32_t bit_depth = 0;
    int32_t colour_type = 0;
};

// A buffer of that many bytes, left uninitialised; null when memory runs out.
inline std::shared_ptr<uint8_t[]> AllocatePixels(size_t bytes)
{
    return std::shared_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}
