#pragma once

#include "plugins/images/DecodedPicture.h"

// Decodes a JPEG file to RGB (grey is replicated into the three channels). CMYK files, damaged or
// truncated data fail; the library's errors never end the process and nothing is printed.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedPicture& out);
