/*
 * Renders the plasma module at chosen times and reads the pixels back, to check its colours, its
 * movement, its limits in the window and its survival of a save and load. SetUp creates and
 * initialises the effect, so a test only sets parameters and asks for frames. Several checks
 * compare whole frames byte for byte, which relies on equal parameters and times drawing equal
 * pixels.
 */
#include "tests/modules/stock/StockEffectFixture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct Release {
    void operator()(EffectPluginC* e) const { e->release(); }
};
using EffectPtr = std::unique_ptr<EffectPluginC, Release>;

// The plasma's parameter ids.
constexpr int32_t kSpeed = 0, kColourA = 1, kColourB = 2;

class PlasmaEffect : public StockEffectTest
{
protected:
    void SetUp() override
    {
        m_effect.reset(CreateEffect("plasma.so"));
        ASSERT_NE(m_effect, nullptr);
        // A square layout letterboxed into a wider window: x 8 to 55 is the view.
        ASSERT_TRUE(OpenDevice(64, 48, Rect2C(0, 0, 100, 100)));
        m_effect->initialize(1, m_devices, &m_time_base);
    }
    // The window's height limits the square to 48 pixels, starting at (64 - 48) / 2 = 8. Columns 8
    // and 55 are its edges and are left out, which leaves 9 to 54.
    static bool InView(int x) { return x >= 9 && x < 55; }

    EffectPtr m_effect;
};

TEST_F(PlasmaEffect, FillsTheLayoutBetweenItsColoursAndMoves)
{
    SetFloat(m_effect.get(), kSpeed, 1.0f);
    SetColour(m_effect.get(), kColourA, RgbaC(1, 0, 0, 1));
    SetColour(m_effect.get(), kColourB, RgbaC(0, 0, 1, 1));
    std::vector<uint8_t> first = Frame(m_effect.get(), 0.0);
    std::vector<uint8_t> later = Frame(m_effect.get(), 1.0);

    int lowest = 255, highest = 0, moved = 0, inside = 0;
    for (int y = 1; y < 47; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = Pixel(first, x, y);
            if (x == 8 || x == 55)
                continue; // the view's edge may blend either way
            if (!InView(x)) {
                EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y; // outside the layout: untouched
                continue;
            }
            ++inside;
            // Every texel lies on the line from red to blue.
            EXPECT_LE(p[1], 1);
            // Any mix of full red and full blue adds up to 255, such as 191 and 64; the margin of
            // 3 allows for rounding.
            EXPECT_NEAR(p[0] + p[2], 255, 3) << x << "," << y;
            lowest = std::min<int>(lowest, p[0]);
            highest = std::max<int>(highest, p[0]);
            // Red alone shows movement, as blue is its complement; the threshold of 16 ignores
            // small changes.
            if (std::abs(p[0] - Pixel(later, x, y)[0]) > 16)
                ++moved;
        }
    }
    EXPECT_GT(highest - lowest, 128) << "a field, not a flat colour";
    // 46 rows of 46 columns make 2116 pixels inside, so more than 529 of them must have changed.
    EXPECT_GT(moved, inside / 4) << "the field changes over time";
}

TEST_F(PlasmaEffect, SpeedZeroHoldsTheField)
{
    SetFloat(m_effect.get(), kSpeed, 0.0f);
    SetColour(m_effect.get(), kColourA, RgbaC(1, 1, 1, 1));
    SetColour(m_effect.get(), kColourB, RgbaC(0, 0.5f, 0, 1));
    // The two colours differ clearly, so a field that still moved would change some bytes.
    EXPECT_EQ(Frame(m_effect.get(), 0.0), Frame(m_effect.get(), 3.0));
}

TEST_F(PlasmaEffect, DrawsTheSameAfterADocumentRoundTrip)
{
    SetFloat(m_effect.get(), kSpeed, 2.5f);
    SetColour(m_effect.get(), kColourA, RgbaC(0, 1, 0, 1));
    SetColour(m_effect.get(), kColourB, RgbaC(1, 0, 1, 1));
    EffectPtr loaded(CreateEffect("plasma.so"));
    // IO_END counts as success besides IO_OK, since a load may finish at the end of its data.
    ASSERT_LE(SaveAndLoad(m_effect.get(), loaded.get()), IO_END);
    // Here the parameters are loaded before initialize, while m_effect was initialised first and
    // set afterwards; both orders must draw the same.
    loaded->initialize(1, m_devices, &m_time_base);
    EXPECT_EQ(Frame(loaded.get(), 0.7), Frame(m_effect.get(), 0.7));
    EffectPtr defaults(CreateEffect("plasma.so"));
    defaults->initialize(1, m_devices, &m_time_base);
    // Shows that the chosen values are visible at all; if the defaults drew the same frame, the
    // match above would prove nothing.
    EXPECT_NE(Frame(loaded.get(), 0.7), Frame(defaults.get(), 0.7)) << "not the defaults";
}

} // namespace
