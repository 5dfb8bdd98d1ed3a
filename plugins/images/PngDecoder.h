#pragma once

#include "plugins/images/DecodedPicture.h"

// The 8-byte signature every PNG file starts with.
extern const uint8_t kPngSignature[8];

// Decodes a PNG file whose 8-byte signature has been taken off. Grey becomes RGB, palettes are
// expanded, 16-bit channels scaled to 8 bits; alpha is kept. False on any error, with nothing
// printed and nothing leaked.
bool DecodePng(const uint8_t* data, size_t size, DecodedPicture& out);
