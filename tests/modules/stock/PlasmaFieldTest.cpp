/*
 * Compares fill_plasma with a slow per-texel reference over two image sizes and four phase and
 * colour sets. Both write RGBA bytes of the same square into separate buffers, which are then
 * compared byte by byte. The test limits the largest channel error and the share of texels that
 * differ, so a faster fill may round differently but can't change the picture visibly.
 */
#include "modules/plasma/PlasmaField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The field as first written, a sine per wave and texel: the picture the plasma must keep.
void ReferencePlasma(double phase, const RgbaC& a, const RgbaC& b, int size, uint8_t* rgba)
{
    // Clamping comes before rounding, so the byte stays within 0 to 255: from 0 to 1 at m = 0.5
    // gives 127.5, which lround takes to 128.
    const auto channel = [](float from, float to, double m) {
        return static_cast<uint8_t>(std::lround(std::clamp(from + (to - from) * m, 0.0, 1.0) * 255.0));
    };
    const double pi = std::acos(-1.0);
    // The ring centre wanders between 1 and 7 on each axis, so it stays inside the 8 by 8 field.
    const double cx = 4.0 + 3.0 * std::sin(phase * 0.5);
    const double cy = 4.0 + 3.0 * std::cos(phase * 0.33);
    const double turn_x = std::sin(phase * 0.5);
    const double turn_y = std::cos(phase * 0.33);
    for (int j = 0; j < size; ++j) {
        // Samples lie at texel centres, so the field spans 0 to 8 at any size: with size 128 the
        // first is 8 * 0.5 / 128 = 0.03125.
        const double y = 8.0 * (j + 0.5) / size;
        for (int i = 0; i < size; ++i) {
            const double x = 8.0 * (i + 0.5) / size;
            const double dx = x - cx;
            const double dy = y - cy;
            const double sum = std::sin(x + phase) + std::sin(x * turn_x + y * turn_y + phase) +
                               std::sin(std::sqrt(dx * dx + dy * dy + 1.0) * 1.5 - phase) +
                               std::sin(y * 1.3 - phase * 1.1);
            // The outer sine folds the sum of four waves, -4 to 4, into a blend weight of 0 to 1:
            // a sum of 0 gives 0.5, 1 gives 1 and -1 gives 0.
            const double m = 0.5 + 0.5 * std::sin(pi * sum * 0.5);
            uint8_t* texel = rgba + (std::size_t(j) * size + i) * 4;
            texel[0] = channel(a.r, b.r, m);
            texel[1] = channel(a.g, b.g, m);
            texel[2] = channel(a.b, b.b, m);
            texel[3] = channel(a.a, b.a, m);
        }
    }
}

TEST(PlasmaField, KeepsThePictureWithinTheGoldenTolerance)
{
    const struct {
        double phase;
        RgbaC a, b;
    } cases[] = {
        {0.0, RgbaC(0.05f, 0.1f, 0.45f, 1.0f), RgbaC(1.0f, 0.65f, 0.1f, 1.0f)}, // the defaults
        {1.7, RgbaC(1, 0, 0, 1), RgbaC(0, 0, 1, 1)},
        {-23.4, RgbaC(0, 1, 0, 0.2f), RgbaC(1, 0, 1, 0.9f)},
        {4321.5, RgbaC(1, 1, 1, 1), RgbaC(0, 0, 0, 1)}, // a phase far along: the table still wraps
    };
    // The second size is odd and no power of two, so a fill that relies on either shows up here.
    for (const int size : {128, 37}) {
        const std::size_t texels = std::size_t(size) * size;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", phase " << c.phase);
            std::vector<uint8_t> expected(texels * 4), actual(texels * 4);
            ReferencePlasma(c.phase, c.a, c.b, size, expected.data());
            fill_plasma(c.phase, c.a, c.b, size, actual.data());
            int worst = 0;
            std::size_t differing = 0;
            for (std::size_t t = 0; t < texels; ++t) {
                bool differs = false;
                for (std::size_t k = t * 4; k < t * 4 + 4; ++k) {
                    const int d = std::abs(int(expected[k]) - int(actual[k]));
                    worst = std::max(worst, d);
                    differs = differs || d != 0;
                }
                // Counts a texel once, however many of its four channels differ.
                differing += differs;
            }
            EXPECT_LE(worst, 5);
            // Integer division sets the allowance: 16 of the 16384 texels at size 128, but just 1
            // of the 1369 at size 37.
            EXPECT_LE(differing, texels / 1000);
        }
    }
}

} // namespace
