#pragma once
// Picture files made at test time by the libraries the decoders use, so no binary files are kept:
// a 17 x 5 picture of known pixels in every form the importers read.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 17;
constexpr int kHeight = 5;

// The source picture's channels at (x, y), top row first; grey pictures use Grey.
uint8_t Red(int x, int y);
uint8_t Green(int x, int y);
uint8_t Blue(int x, int y);
uint8_t Alpha(int x, int y);
uint8_t Grey(int x, int y);

// PNG colour types 0 grey, 2 RGB, 3 palette (the palette holds the picture's few colours), 4 grey
// with alpha, 6 RGBA; bit depth 1, 2, 4, 8 or 16 as the type allows.
Bytes EncodePng(int colour_type, int bit_depth, bool interlaced = false, int width = kWidth, int height = kHeight);

// The same PNG with its image data deflated again with that many bytes more after the rows, zeros
// (which deflate a thousandfold) or noise (which stays its size), split into IDAT chunks of 8 KB;
// bad_last_crc spoils the last one's check sum.
Bytes WithSurplusImageData(const Bytes& png, size_t surplus, bool noise, bool bad_last_crc = false);

// Quality 100 without chroma subsampling: 1 component grey, 3 RGB, 4 CMYK.
Bytes EncodeJpeg(int components, int width = kWidth, int height = kHeight);

// A progressive JPEG of grey (1) or RGB (3). With a shift below 0, in the library's own ten scans
// (six for grey); otherwise every coefficient of every component in a scan of its own, first
// shifted right by `shift` bits and then refined a bit a scan, the DC coefficients of all
// components together: 64 (shift + 1) scans for grey and (shift + 1) (1 + 63 x 3) for RGB.
Bytes EncodeProgressiveJpeg(int components, int shift, int width = kWidth, int height = kHeight);

// Lossless JPEG-2000, as a JP2 file or a bare code stream: 1 grey, 2 grey with alpha, 3 RGB,
// 4 RGBA; precision 8 or 12 bits; ycc stores the colours as sYCC; components after the first
// subsampled by the given factor; cut into tiles of that side when it is not 0.
Bytes EncodeJpeg2000(bool jp2_file, int components, int precision = 8, bool ycc = false, int subsampling = 1,
                     int width = kWidth, int height = kHeight, int tile = 0);

// A bare code stream whose SIZ marker claims that size in tiles of that side, whatever follows.
Bytes WithSiz(Bytes code_stream, uint32_t width, uint32_t height, uint32_t tile);

} // namespace fixtures
