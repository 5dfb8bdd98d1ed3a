/*
 * Picks the decoder for a JPEG or JPEG-2000 picture from its leading bytes. SniffJpegFamily
 * compares them with three fixed prefixes, and DecodeJpegFamily switches on the answer and passes
 * the whole buffer on, prefix included. Neither keeps state between calls.
 */
#include "plugins/images/JpegFamilyDecoder.h"

#include "plugins/images/Jp2Decoder.h"
#include "plugins/images/JpegDecoder.h"

#include <cstring>

namespace {

constexpr uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodeStreamStart[] = {0xFF, 0x4F, 0xFF, 0x51}; // SOC, then SIZ
constexpr uint8_t kJpegStart[] = {0xFF, 0xD8, 0xFF};              // SOI, then a marker

// N is deduced from the array, so a prefix and its length cannot disagree.
template <size_t N>
bool StartsWith(const uint8_t* data, size_t size, const uint8_t (&prefix)[N])
{
    // The length is tested first so that memcmp stays inside a short buffer: the two bytes FF D8
    // alone match nothing.
    return size >= N && std::memcmp(data, prefix, N) == 0;
}

} // namespace

JpegFamilyForm SniffJpegFamily(const uint8_t* data, size_t size)
{
    if (!data)
        return JpegFamilyForm::None;
    if (StartsWith(data, size, kJp2Signature))
        return JpegFamilyForm::Jp2File;
    if (StartsWith(data, size, kCodeStreamStart))
        return JpegFamilyForm::CodeStream;
    if (StartsWith(data, size, kJpegStart))
        return JpegFamilyForm::Jpeg;
    return JpegFamilyForm::None;
}

bool DecodeJpegFamily(const uint8_t* data, size_t size, DecodedPicture& out)
{
    switch (SniffJpegFamily(data, size)) {
    case JpegFamilyForm::Jpeg:
        return DecodeJpeg(data, size, out);
    case JpegFamilyForm::Jp2File:
        return DecodeJpeg2000(data, size, Jpeg2000Form::File, out);
    case JpegFamilyForm::CodeStream:
        return DecodeJpeg2000(data, size, Jpeg2000Form::CodeStream, out);
    case JpegFamilyForm::None:
        break;
    }
    // Unrecognised or null input still clears out, so no earlier picture is left in it.
    out = DecodedPicture();
    return false;
}
