/*
 * Draws a white area beside a black one, runs the blur module over it and reads pixels back, to
 * pin down how far the blur spreads, where it stops and what GL state it leaves behind. SetUp only
 * creates the effect, so a test calls Start before it asks for a frame. The callback given to
 * Frame paints the picture that the effect then works on.
 */
#include "tests/modules/stock/StockEffectFixture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <memory>

namespace {

struct Release {
    void operator()(EffectPluginC* e) const { e->release(); }
};
using EffectPtr = std::unique_ptr<EffectPluginC, Release>;

class BlurEffect : public StockEffectTest
{
protected:
    void SetUp() override
    {
        m_effect.reset(CreateEffect("blurplugin.so"));
        ASSERT_NE(m_effect, nullptr);
    }
    // Apart from SetUp because window, layout and radius differ between tests. The device is
    // opened before the effect is initialised.
    void Start(int width, int height, const Rect2C& layout, float radius)
    {
        ASSERT_TRUE(OpenDevice(width, height, layout));
        m_effect->initialize(1, m_devices, &m_time_base);
        SetFloat(m_effect.get(), 0, radius); // the radius
    }

    EffectPtr m_effect;
};

// White left half, black right half: the edge lies between x 31 and 32 (or y, turned).
TEST_F(BlurEffect, SpreadsASharpEdgeByItsRadius)
{
    struct Case {
        const char* what;
        bool vertical_edge;
    } cases[] = {{"vertical edge", true}, {"horizontal edge", false}};
    Start(64, 64, Rect2C(0, 0, 64, 64), 4.0f);
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = Frame(m_effect.get(), 0.0, [&] {
            c.vertical_edge ? FillPixels(0, 0, 32, 64, 1, 1, 1) : FillPixels(0, 0, 64, 32, 1, 1, 1);
        });
        // Reads green along the axis that crosses the edge, so the same checks serve both
        // directions.
        auto at = [&](int i) { return int(c.vertical_edge ? Pixel(frame, i, 20)[1] : Pixel(frame, 20, i)[1]); };
        // A radius of 4 around the edge reaches pixels 28 to 35, so 27 and 36 are the nearest that
        // must stay pure white and black.
        EXPECT_EQ(at(27), 255) << c.what << ": beyond the radius";
        EXPECT_EQ(at(36), 0) << c.what;
        EXPECT_LT(at(28), 255) << c.what << ": within the radius";
        EXPECT_GT(at(35), 0) << c.what;
        EXPECT_GT(at(31), 128) << c.what;
        EXPECT_LT(at(32), 128) << c.what;
        EXPECT_NEAR(at(31) + at(32), 255, 4) << c.what << ": symmetric about the edge";
        // Brightness may only fall from the white side to the black; a rise would mean uneven
        // weights or ringing.
        for (int i = 27; i < 36; ++i)
            EXPECT_GE(at(i), at(i + 1)) << c.what << " at " << i;
        // Effects drawn after it must not go through the blur's program.
        GLint program = -1, assembly = -1;
        // Both start at -1, so a query that writes nothing fails the checks for 0.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        reinterpret_cast<PFNGLGETPROGRAMIVARBPROC>(SDL_GL_GetProcAddress("glGetProgramivARB"))(
                GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &assembly);
        EXPECT_EQ(program, 0) << c.what;
        EXPECT_EQ(assembly, 0) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB)) << c.what;
    }
}

TEST_F(BlurEffect, StaysInsideTheLayout)
{
    // A wide layout in a square window: the view covers rows 16 to 47.
    Start(64, 64, Rect2C(0, 0, 64, 32), 4.0f);
    // The white fill spans all 64 rows, so the edge also runs through the bars above and below the
    // view, where it has to stay sharp.
    std::vector<uint8_t> frame = Frame(m_effect.get(), 0.0, [] { FillPixels(0, 0, 32, 64, 1, 1, 1); });
    for (int y : {2, 13, 50, 61}) {
        EXPECT_EQ(Pixel(frame, 31, y)[0], 255) << y;
        EXPECT_EQ(Pixel(frame, 32, y)[0], 0) << y;
    }
    EXPECT_LT(Pixel(frame, 31, 32)[0], 255);
    EXPECT_GT(Pixel(frame, 32, 32)[0], 0);
}

TEST_F(BlurEffect, RadiusZeroLeavesTheFrame)
{
    Start(32, 32, Rect2C(0, 0, 32, 32), 0.0f);
    std::vector<uint8_t> frame = Frame(m_effect.get(), 0.0, [] { FillPixels(0, 0, 16, 32, 1, 1, 1); });
    // These two pixels touch the edge, so the slightest spread would show in them first.
    EXPECT_EQ(Pixel(frame, 15, 10)[0], 255);
    EXPECT_EQ(Pixel(frame, 16, 10)[0], 0);
}

} // namespace
