#pragma once

#include <cstdint>

// What one picture may cost while a document loads. The decoders check a picture against it from
// its header, before they allocate anything of its size, and fail the rest.

// The pixels as decoded, their resampled copy and what the decoder itself holds of the whole
// picture, together.
constexpr uint64_t kPictureMemoryBudget = uint64_t(512) << 20;
// The largest texture side asked of the renderer; a picture whose resampled side would be larger
// fails.
constexpr int32_t kMaxTextureSide = 16384;

// Whether a picture of that size, decoded to that many bytes a pixel, fits: its resampled sides
// within kMaxTextureSide and its buffers, with the decoder's own (decoder_bytes), within the
// budget.
bool PictureFits(uint64_t width, uint64_t height, uint32_t bytes_per_pixel, uint64_t decoder_bytes = 0);
