// Every form the importers read, made by the libraries at test time, decodes to the picture it was
// made from: bottom row first, grey as RGB, alpha kept, every depth as 8 bits.
#include "plugins/images/JpegFamilyDecoder.h"
#include "plugins/images/PictureTexture.h"
#include "plugins/images/PngDecoder.h"
#include "tests/plugins/images/PictureFixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace fixtures;

namespace {

struct Rgba
{
    int r, g, b, a;
};

// A grey level after a trip through a sample of that depth.
int Quantized(int v, int depth)
{
    const int top = (1 << depth) - 1;
    return (v * top + 127) / 255 * 255 / top;
}

Rgba Colour(int x, int y) { return {Red(x, y), Green(x, y), Blue(x, y), Alpha(x, y)}; }
// The 16-bit cases use the default depth as well: an 8-bit value v is stored as v * 257, whose
// high byte is v again, so nothing is lost.
Rgba GreyLevel(int x, int y, int depth = 8)
{
    const int g = Quantized(Grey(x, y), depth);
    return {g, g, g, Alpha(x, y)};
}

// DecodePng takes the data that follows the 8-byte PNG signature, while the JPEG family is passed
// whole. A PNG given here must hold at least 8 bytes, or the unsigned size would wrap.
bool Decode(bool png, const Bytes& file, DecodedPicture& out)
{
    return png ? DecodePng(file.data() + 8, file.size() - 8, out) : DecodeJpegFamily(file.data(), file.size(), out);
}

// One encoded file and what its decode must give. The expected colour is asked for in source
// coordinates, top row first.
struct Case
{
    std::string name;
    bool png;
    Bytes file;
    // Also the number of channels compared, so the alpha of an expected colour is ignored when
    // this is 3.
    int bytes_per_pixel;
    GLenum gl_format;
    std::function<Rgba(int, int)> expected;
    // The largest difference allowed in a single 8-bit channel.
    int tolerance;
};

} // namespace

TEST(PictureDecodeTest, EveryFormDecodesToItsSourceBottomRowFirst)
{
    using namespace std::placeholders;
    // Palette files repeat the top row's colours in every row, hence Colour(x, 0); with 16
    // entries, column 16 wraps round to entry 0. The tolerances leave room for JPEG's losses, for
    // the rounding of sYCC and for bringing 12 bits down to 8.
    const Case cases[] = {
        {"png grey 8", true, EncodePng(0, 8), 3, GL_RGB, [](int x, int y) { return GreyLevel(x, y); }, 0},
        {"png grey 1", true, EncodePng(0, 1), 3, GL_RGB, [](int x, int y) { return GreyLevel(x, y, 1); }, 0},
        {"png grey 4", true, EncodePng(0, 4), 3, GL_RGB, [](int x, int y) { return GreyLevel(x, y, 4); }, 0},
        {"png grey 16", true, EncodePng(0, 16), 3, GL_RGB, [](int x, int y) { return GreyLevel(x, y); }, 0},
        {"png rgb 8", true, EncodePng(2, 8), 3, GL_RGB, Colour, 0},
        {"png rgb 16", true, EncodePng(2, 16), 3, GL_RGB, Colour, 0},
        {"png rgb interlaced", true, EncodePng(2, 8, true), 3, GL_RGB, Colour, 0},
        {"png palette 8", true, EncodePng(3, 8), 3, GL_RGB, [](int x, int) { return Colour(x, 0); }, 0},
        {"png palette 4", true, EncodePng(3, 4), 3, GL_RGB, [](int x, int) { return Colour(x % 16, 0); }, 0},
        {"png grey alpha 8", true, EncodePng(4, 8), 4, GL_RGBA, [](int x, int y) { return GreyLevel(x, y); }, 0},
        {"png grey alpha 16", true, EncodePng(4, 16), 4, GL_RGBA, [](int x, int y) { return GreyLevel(x, y); }, 0},
        {"png rgba 8", true, EncodePng(6, 8), 4, GL_RGBA, Colour, 0},
        {"png rgba 16", true, EncodePng(6, 16, true), 4, GL_RGBA, Colour, 0},
        {"jpeg grey", false, EncodeJpeg(1), 3, GL_RGB, [](int x, int y) { return GreyLevel(x, y); }, 3},
        {"jpeg rgb", false, EncodeJpeg(3), 3, GL_RGB, Colour, 8},
        {"jpeg rgb progressive", false, EncodeProgressiveJpeg(3, -1), 3, GL_RGB, Colour, 8},
        {"jp2 grey", false, EncodeJpeg2000(true, 1), 3, GL_RGB, [](int x, int y) { return GreyLevel(x, y); }, 0},
        {"jp2 grey alpha", false, EncodeJpeg2000(true, 2), 4, GL_RGBA, [](int x, int y) { return GreyLevel(x, y); }, 0},
        {"jp2 rgb", false, EncodeJpeg2000(true, 3), 3, GL_RGB, Colour, 0},
        {"jp2 rgba", false, EncodeJpeg2000(true, 4), 4, GL_RGBA, Colour, 0},
        {"jp2 rgb 12 bits", false, EncodeJpeg2000(true, 3, 12), 3, GL_RGB, Colour, 1},
        {"jp2 sycc", false, EncodeJpeg2000(true, 3, 8, true), 3, GL_RGB, Colour, 3},
        {"code stream grey", false, EncodeJpeg2000(false, 1), 3, GL_RGB, [](int x, int y) { return GreyLevel(x, y); }, 0},
        {"code stream rgb", false, EncodeJpeg2000(false, 3), 3, GL_RGB, Colour, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        // These checks must end the test rather than just record a failure, because the loops
        // below index the pixels by the expected sizes.
        ASSERT_TRUE(Decode(c.png, c.file, picture));
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        ASSERT_EQ(picture.bytes_per_pixel, c.bytes_per_pixel);
        EXPECT_EQ(PictureTexture::FormatOf(picture.bytes_per_pixel), c.gl_format);
        // Keeping the largest difference gives one failure for a case instead of one for each
        // wrong channel.
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Rows are tightly packed and stored bottom first. Source pixel (0, 0) is
                // therefore pixel (5 - 1 - 0) * 17 = 68, at byte 204 with three bytes a pixel.
                const uint8_t* p = picture.pixels.get() + ((kHeight - 1 - y) * kWidth + x) * c.bytes_per_pixel;
                const Rgba e = c.expected(x, y);
                const int want[4] = {e.r, e.g, e.b, e.a};
                for (int k = 0; k < c.bytes_per_pixel; ++k)
                    worst = std::max(worst, std::abs(p[k] - want[k]));
            }
        EXPECT_LE(worst, c.tolerance);
    }
}

// Damage the decoders cannot read past fails the decode: nothing is printed, nothing kept, and the
// process goes on.
TEST(PictureDecodeTest, DamagedAndUnsupportedFilesFail)
{
    // The smaller size is taken so that a cut never lengthens the file with zeros.
    auto cut = [](Bytes b, size_t keep) {
        b.resize(std::min(keep, b.size()));
        return b;
    };
    // Changes every third byte from the given offset to the end and leaves the length alone, so
    // the decoder meets wrong content and not an early end.
    auto flip = [](Bytes b, size_t from) {
        for (size_t i = from; i < b.size(); i += 3)
            b[i] ^= 0x5A;
        return b;
    };
    const Bytes png = EncodePng(2, 8), jpeg = EncodeJpeg(3), jp2 = EncodeJpeg2000(true, 3),
                j2k = EncodeJpeg2000(false, 3);
    // The PNG offsets follow the file's layout: 8 bytes of signature and 25 of IHDR make 33, and 8
    // more for the next chunk's length and type put its data at 41. The last 20 bytes are the 12
    // of IEND and the end of the image data. PNG cases keep at least 8 bytes, as the signature is
    // stepped over below.
    const struct {
        const char* name;
        bool png;
        Bytes file;
    } cases[] = {
        {"png truncated", true, cut(png, png.size() - 20)},
        {"png header only", true, cut(png, 33)},
        {"png damaged data", true, flip(png, 41)},
        {"png signature only", true, cut(png, 8)},
        {"jpeg cut before its image data", false, cut(jpeg, jpeg.size() / 2)},
        {"jpeg damaged from its tables on", false, flip(jpeg, jpeg.size() / 2)},
        {"jpeg cmyk", false, EncodeJpeg(4)},
        {"jpeg start only", false, cut(jpeg, 3)},
        {"jp2 truncated", false, cut(jp2, jp2.size() - 10)},
        {"jp2 signature only", false, cut(jp2, 12)},
        {"code stream truncated", false, cut(j2k, j2k.size() / 2)},
        {"jp2 subsampled", false, EncodeJpeg2000(true, 3, 8, false, 2)},
        {"png bytes as jpeg", false, png},
        {"nothing known", false, Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"empty", false, Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        EXPECT_FALSE(c.png ? DecodePng(c.file.data() + 8, c.file.size() - 8, picture)
                           : DecodeJpegFamily(c.file.data(), c.file.size(), picture));
        // A failed decode must leave no pixel buffer behind, even when it stopped part of the way
        // through the image.
        EXPECT_FALSE(picture.pixels);
    }
}

// The decoder follows the content, whatever the file's name says.
TEST(PictureDecodeTest, TheContentPicksTheDecoder)
{
    // The temporary file lives until the end of the whole expression, so its pointer stays valid
    // during the call.
    EXPECT_EQ(SniffJpegFamily(EncodeJpeg(3).data(), 100), JpegFamilyForm::Jpeg);
    EXPECT_EQ(SniffJpegFamily(EncodeJpeg2000(true, 1).data(), 12), JpegFamilyForm::Jp2File);
    EXPECT_EQ(SniffJpegFamily(EncodeJpeg2000(false, 1).data(), 4), JpegFamilyForm::CodeStream);
    // A JP2 file opens with a 12-byte signature box; with one byte less the form must not be
    // recognised.
    EXPECT_EQ(SniffJpegFamily(EncodeJpeg2000(true, 1).data(), 11), JpegFamilyForm::None);
}
