#pragma once

#include "plugins/images/DecodedPicture.h"

// The two JPEG-2000 forms: a JP2 file, or a bare code stream.
enum class Jpeg2000Form { File, CodeStream };

// Decodes JPEG-2000 in strict mode, so a truncated stream fails instead of decoding in part.
// One or two components are grey (made RGB, a second one kept as alpha), three or more sRGB;
// sYCC is converted; samples of other depths are scaled to 8 bits. CMYK, e-YCC, more than four
// components and subsampled components fail. Nothing is printed.
bool DecodeJpeg2000(const uint8_t* data, size_t size, Jpeg2000Form form, DecodedPicture& out);
