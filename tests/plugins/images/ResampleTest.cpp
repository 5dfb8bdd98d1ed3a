#include "plugins/images/Resample.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ResampleTest, NearestPowerOfTwoLeansUpOutsideTheLowerThird)
{
    const struct {
        uint32_t n;
        int32_t side;
    } cases[] = {{0, 1},     {1, 1},     {2, 2},     {3, 4},     {5, 8},     {200, 256}, {256, 256},
                 {300, 256}, {320, 256}, {340, 256}, {341, 512}, {384, 512}, {400, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(NearestPowerOfTwo(c.n), c.side) << c.n;
}

TEST(ResampleTest, EveryPassLosesALittleBrightness)
{
    for (const int bpp : {8, 24, 32}) {
        const int channels = bpp / 8;
        for (const uint8_t value : {uint8_t(255), uint8_t(0)}) {
            const std::vector<uint8_t> source(7 * 3 * channels, value);
            std::vector<uint8_t> scaled(8 * 4 * channels, 77);
            ScaleImageBilinear(bpp, source.data(), 7, 3, scaled.data(), 8, 4);
            for (uint8_t v : scaled)
                ASSERT_EQ(v, value == 255 ? 253 : 0) << bpp;
        }
    }
}

// A ramp whose pixel values are their 16.16 positions' whole part times 64 shows where each
// destination pixel samples: upscaling 3 to 4 steps by 0xAAAA, through 0, 0xAAAA, 0x15554, 0x1FFFE.
TEST(ResampleTest, SamplesStepInSixteenDotSixteen)
{
    const uint8_t source[3] = {0, 64, 128};
    uint8_t scaled[4] = {};
    ScaleImageBilinear(8, source, 3, 1, scaled, 4, 1);
    auto expect = [&](int32_t x) {
        const int32_t a = x >> 16, b = a + 1 < 3 ? a + 1 : 2, f = x & 0xFFFF;
        const int32_t top = (source[a] * (0xFFFF - f) + source[b] * f) >> 16;
        return static_cast<uint8_t>((top * 0xFFFF) >> 16);
    };
    EXPECT_EQ(scaled[0], expect(0));
    EXPECT_EQ(scaled[1], expect(0xAAAA));
    EXPECT_EQ(scaled[2], expect(0x15554));
    EXPECT_EQ(scaled[3], expect(0x1FFFE));
    EXPECT_EQ(scaled[3], 126); // a fraction of a step before the last pixel, less the two losses
}

TEST(ResampleTest, ADestinationOnePixelWideTakesEachRowsFirstColumn)
{
    const uint8_t source[2 * 3 * 3] = {10, 11, 12, 90, 91, 92, //
                                       20, 21, 22, 80, 81, 82, //
                                       30, 31, 32, 70, 71, 72};
    uint8_t scaled[3 * 3] = {};
    ScaleImageBilinear(24, source, 2, 3, scaled, 1, 3);
    // First and last rows land on source rows exactly; each loses the rounding of two passes.
    const uint8_t expected[] = {8, 9, 10, 18, 19, 20, 28, 29, 30};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(scaled[i], expected[i]) << i;
}

TEST(ResampleTest, OtherDepthsWriteNothing)
{
    const uint8_t source[4] = {1, 2, 3, 4};
    uint8_t scaled[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    ScaleImageBilinear(16, source, 1, 2, scaled, 2, 2);
    for (uint8_t v : scaled)
        EXPECT_EQ(v, 7);
}
