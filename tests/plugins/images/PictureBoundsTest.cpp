// The bounds on what one picture may cost, from both sides: sizes against the memory budget and
// the texture side, the surplus image data of a PNG, the scans of a progressive JPEG, the tiles of
// a JPEG-2000 code stream; and the damaged JPEGs the library still decodes.
#include "plugins/images/JpegFamilyDecoder.h"
#include "plugins/images/PictureBudget.h"
#include "plugins/images/PngDecoder.h"
#include "tests/plugins/images/PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace fixtures;

namespace {

bool DecodeFile(const Bytes& file, DecodedPicture& out)
{
    if (file.size() >= 8 && std::memcmp(file.data(), kPngSignature, 8) == 0)
        return DecodePng(file.data() + 8, file.size() - 8, out);
    return DecodeJpegFamily(file.data(), file.size(), out);
}

bool SamePixels(const DecodedPicture& a, const DecodedPicture& b)
{
    return a.width == b.width && a.height == b.height && a.bytes_per_pixel == b.bytes_per_pixel &&
           std::memcmp(a.pixels.get(), b.pixels.get(), size_t(a.width) * a.height * a.bytes_per_pixel) == 0;
}

} // namespace

TEST(PictureBoundsTest, SizesAgainstTheBudgetAndTheTextureSide)
{
    constexpr uint64_t kMiB = uint64_t(1) << 20;
    const struct {
        const char* name;
        uint64_t width, height;
        uint32_t bytes_per_pixel;
        uint64_t decoder_bytes;
        bool fits;
    } cases[] = {
        {"a photo of 5000 x 3500 (to 4096 x 4096)", 5000, 3500, 3, 0, true},
        {"4200 x 4200 RGB (to 4096 x 4096)", 4200, 4200, 3, 0, true},
        {"wider than 16384, resampled to 16384", 21844, 2, 4, 0, true},
        {"a side that resamples to 32768", 21845, 2, 4, 0, false},
        {"16384 square RGBA: 1 GB kept as it is", 16384, 16384, 4, 0, false},
        {"8192 x 16384 RGBA: the budget exactly", 8192, 16384, 4, 0, true},
        {"one row more than the budget", 8192, 16385, 4, 0, false},
        {"the decoder's own buffers count", 8192, 8192, 4, 256 * kMiB, true},
        {"and a byte more does not fit", 8192, 8192, 4, 256 * kMiB + 1, false},
        {"decoder bytes beyond the budget alone", 1, 1, 3, ~uint64_t(0), false},
        {"empty", 0, 5, 3, 0, false},
        {"a header's largest size", 0xFFFFFFFFu, 0xFFFFFFFFu, 4, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureFits(c.width, c.height, c.bytes_per_pixel, c.decoder_bytes), c.fits);
    }
}

// Pictures past the old limits of 16384 pixels a side and 2^24 pixels in all decode.
TEST(PictureBoundsTest, PicturesBeyondSixteenThousandPixelsDecode)
{
    const struct {
        const char* name;
        Bytes file;
        int width, height;
    } cases[] = {
        {"png 20000 x 2", EncodePng(2, 8, false, 20000, 2), 20000, 2},
        {"jpeg 16400 x 8", EncodeJpeg(3, 16400, 8), 16400, 8},
        {"jpeg 4200 x 4200", EncodeJpeg(1, 4200, 4200), 4200, 4200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        ASSERT_TRUE(DecodeFile(c.file, picture));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
    }
    DecodedPicture picture;
    EXPECT_FALSE(DecodeFile(EncodePng(2, 8, false, 21845, 1), picture)); // a 32768 texture
    EXPECT_FALSE(picture.pixels);
}

// libpng inflates image data past the last row to its end; past 64 KB of it the rest is not read
// and the picture, whole by then, is kept. A spoilt check sum at the end shows how far it read.
TEST(PictureBoundsTest, SurplusImageDataIsReadOnlyUpToTheLimit)
{
    for (const bool interlaced : {false, true}) {
        const Bytes plain = EncodePng(6, 8, interlaced, 40, 30);
        DecodedPicture expected;
        ASSERT_TRUE(DecodeFile(plain, expected));
        const struct {
            const char* name;
            size_t surplus;
            bool noise, bad_crc, decodes;
        } cases[] = {
            {"none", 0, false, false, true},
            {"none, the check sum spoilt", 0, false, true, false},
            {"16 KB, read to the end", 16 << 10, true, false, true},
            {"16 KB, the spoilt check sum read", 16 << 10, true, true, false},
            {"256 KB, its end never read", 256 << 10, true, true, true},
            {"128 MB of zeros in 128 KB, its end never read", size_t(128) << 20, false, true, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
            DecodedPicture picture;
            ASSERT_EQ(DecodeFile(WithSurplusImageData(plain, c.surplus, c.noise, c.bad_crc), picture), c.decodes);
            if (c.decodes) {
                EXPECT_TRUE(SamePixels(picture, expected));
            }
        }
    }
}

// Every scan of a progressive file walks the whole picture: 128 scans decode, more fail.
TEST(PictureBoundsTest, ProgressiveJpegsOfTooManyScansFail)
{
    const struct {
        const char* name;
        Bytes file;
        bool decodes;
    } cases[] = {
        {"the library's own ten scans", EncodeProgressiveJpeg(3, -1), true},
        {"grey, 64 scans", EncodeProgressiveJpeg(1, 0), true},
        {"grey, 128 scans", EncodeProgressiveJpeg(1, 1), true},
        {"grey, 192 scans", EncodeProgressiveJpeg(1, 2), false},
        {"rgb, 190 scans", EncodeProgressiveJpeg(3, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        EXPECT_EQ(DecodeFile(c.file, picture), c.decodes);
        EXPECT_EQ(bool(picture.pixels), c.decodes);
    }
}

// The SIZ marker is read before OpenJPEG is: too many tiles, or a picture past the budget, fail.
TEST(PictureBoundsTest, CodeStreamsOfTooManyTilesOrTooLargeFail)
{
    const Bytes one_tile = EncodeJpeg2000(false, 3);
    const struct {
        const char* name;
        Bytes file;
        bool decodes;
    } cases[] = {
        {"64 x 64 in 4096 tiles", EncodeJpeg2000(false, 1, 8, false, 1, 64, 64, 1), true},
        {"as a JP2 file", EncodeJpeg2000(true, 1, 8, false, 1, 64, 64, 1), true},
        {"65 x 64 in 4160 tiles", EncodeJpeg2000(false, 1, 8, false, 1, 65, 64, 1), false},
        {"16000 x 16000 in tiles of 63", WithSiz(one_tile, 16000, 16000, 63), false},
        {"16000 x 16000 in one tile", WithSiz(one_tile, 16000, 16000, 16000), false},
        {"a tile of side 0", WithSiz(one_tile, 17, 5, 0), false},
        {"a SIZ cut short", Bytes(one_tile.begin(), one_tile.begin() + 30), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        EXPECT_EQ(DecodeFile(c.file, picture), c.decodes);
    }
}

// Damage that libjpeg only warns of decodes, as the library decodes it; its errors fail.
TEST(PictureBoundsTest, JpegsTheLibraryDecodesWithWarningsDecode)
{
    const Bytes whole = EncodeJpeg(3, 17, 64);
    DecodedPicture expected;
    ASSERT_TRUE(DecodeFile(whole, expected));
    // Cut after two thirds: the first rows of the file, the last ones kept, are as before.
    DecodedPicture truncated;
    ASSERT_TRUE(DecodeFile(Bytes(whole.begin(), whole.begin() + whole.size() * 2 / 3), truncated));
    ASSERT_EQ(truncated.height, 64);
    const size_t row = size_t(17) * 3;
    EXPECT_EQ(std::memcmp(truncated.pixels.get() + 48 * row, expected.pixels.get() + 48 * row, 16 * row), 0);
    // A bit of the coded data flipped, away from any marker: a bad code at worst.
    Bytes damaged = whole;
    size_t at = whole.size() / 2;
    while (damaged[at] >= 0xFE || damaged[at - 1] == 0xFF)
        ++at;
    damaged[at] ^= 0x01;
    DecodedPicture picture;
    EXPECT_TRUE(DecodeFile(damaged, picture));
    // An error: the frame header cut off.
    EXPECT_FALSE(DecodeFile(Bytes(whole.begin(), whole.begin() + 100), picture));
}
