#pragma once

#include "plugins/images/DecodedPicture.h"

// What a file holds, told by its first bytes and never by its name.
enum class JpegFamilyForm { None, Jpeg, Jp2File, CodeStream };

JpegFamilyForm SniffJpegFamily(const uint8_t* data, size_t size);

// Decodes JPEG, JP2 or a JPEG-2000 code stream, whichever the content is; anything else fails.
bool DecodeJpegFamily(const uint8_t* data, size_t size, DecodedPicture& out);
