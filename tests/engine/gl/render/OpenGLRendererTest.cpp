// The OpenGL renderer on Mesa: its capabilities from the real driver, the initial state, the
// background colour and the clears read back from the driver and the frame.

#include "engine/render/GLExtensions.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "tests/engine/gl/render/GLFrame.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::GLFrame;
using Fixture::Rgb;

// The frame is created before the renderer because the queries read a live driver, which needs a
// current context. The renderer is built without a size here, since nothing is drawn. The fields
// checked further down are filled by QueryCapabilities, so that call comes first.
TEST(OpenGLRenderer, CapabilitiesOfMesa)
{
    GLFrame frame(16, 16);
    ASSERT_TRUE(frame);
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv;
    EXPECT_EQ(renderer->QueryCapabilities(), 9);
    EXPECT_TRUE(CheckGLVersion(1, 3, 0));
    EXPECT_TRUE(HasGLExtension("GL_ARB_multitexture"));
    // GL_ARB_multi is only the beginning of GL_ARB_multitexture. A plain substring search of the
    // extension string would find it, so the lookup has to match whole names.
    EXPECT_FALSE(HasGLExtension("GL_ARB_multi"));
    EXPECT_NE(GetGLRendererString(), nullptr);
    EXPECT_NE(GetGLVendorString(), nullptr);
    for (std::uint8_t flag : {renderer->multitexture, renderer->separateSpecular, renderer->blendColor,
                              renderer->stencil, renderer->borderClamp, renderer->envAdd, renderer->envCombine,
                              renderer->dot3, renderer->dot3Bump})
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(renderer->textureUnitCount, 4);  // the driver has 8
    EXPECT_EQ(renderer->pixelProgramVersion, 10);
    EXPECT_EQ(renderer->vertexProgramVersion, 9);
    // The entries the renderer calls resolve on this driver.
    glExtensions.glActiveTextureARB(GL_TEXTURE2);
    // Reading the unit back shows that the entry point really reaches the driver and is not merely
    // non-null. Unit 0 is selected again afterwards.
    EXPECT_EQ(GLFrame::Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    glExtensions.glActiveTextureARB(GL_TEXTURE0);
    glExtensions.glBlendColorEXT(0.25f, 0.5f, 0.75f, 1.0f);
    // Quarters are exact in binary and lie within 0 to 1, so the driver returns them unchanged and
    // the arrays can be compared for equality.
    EXPECT_EQ(GLFrame::Floats<4>(GL_BLEND_COLOR), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST(OpenGLRenderer, InitialStateAndBackground)
{
    GLFrame frame(16, 16);
    ASSERT_TRUE(frame);
    // These settings are the opposite of what InitializeState must leave, so a call that did
    // nothing would fail the checks.
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_LINE_STIPPLE);
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, grey);
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv(16, 16);
    renderer->InitializeState();
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_EQ(GLFrame::Floats<4>(GL_LIGHT_MODEL_AMBIENT), (std::array<float, 4>{0, 0, 0, 1}));

    renderer->SetBackgroundColor({0.25f, 0.5f, 0.75f});
    // The colour given has three components, and the clear colour gets an alpha of 1. It reaches
    // the driver at once, without waiting for a clear.
    EXPECT_EQ(GLFrame::Floats<4>(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(renderer->GetBackgroundColor().g, 0.5f);
}

// Each clear is tried with a rectangle and without one, through the base class reference. Every
// case checks both the buffers that should change and those that should not.
TEST(OpenGLRenderer, ClearsTouchTheirBuffersInTheirRectangleOnly)
{
    using Op = std::function<void(Renderer&)>;
    struct Case {
        const char* name;
        Op clear;
        bool color, depth, stencil;
        bool whole;  // the renderer's surface from (0, 0) rather than the rectangle
    };
    // The last two arguments are a width and a height: 8 + 16 gives the right edge 24, and 4 + 16
    // the top edge 20.
    const Case cases[] = {
        {"colour", [](Renderer& r) { r.ClearColorBuffer(8, 4, 16, 16); }, true, false, false, false},
        {"colour, whole", [](Renderer& r) { r.ClearColorBuffer(); }, true, false, false, true},
        {"depth", [](Renderer& r) { r.ClearDepthBuffer(8, 4, 16, 16); }, false, true, false, false},
        {"depth, whole", [](Renderer& r) { r.ClearDepthBuffer(); }, false, true, false, true},
        {"stencil", [](Renderer& r) { r.ClearStencilBuffer(8, 4, 16, 16); }, false, false, true, false},
        {"stencil, whole", [](Renderer& r) { r.ClearStencilBuffer(); }, false, false, true, true},
        {"all", [](Renderer& r) { r.ClearBuffers(8, 4, 16, 16); }, true, true, true, false},
        {"all, whole", [](Renderer& r) { r.ClearBuffers(); }, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is twice the renderer's size each way, which leaves pixels outside both the
        // surface and the rectangle.
        GLFrame frame(32, 32);
        ASSERT_TRUE(frame);
        // Every buffer filled with something else, and the state the clears must put right.
        glClearColor(1, 0, 0, 1);
        glClearDepth(0.25);
        glClearStencil(7);
        // glClear obeys the scissor and the write masks, so this fill must come before they are
        // restricted below.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The clear values go back to 1.0 and 0, the values a cleared pixel is expected to hold
        // further down.
        glClearDepth(1.0);
        glClearStencil(0);
        glEnable(GL_SCISSOR_TEST);
        // Left in force, this scissor would confine a clear to a single pixel, and the zero masks
        // below would block depth and stencil altogether.
        glScissor(0, 0, 1, 1);
        glDisable(GL_DITHER);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glStencilMask(0);

        Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv(16, 16);
        // The background is set after the red fill, because it replaces the clear colour. Blue
        // then marks what the renderer cleared.
        renderer->SetBackgroundColor({0, 0, 1});
        c.clear(*renderer);

        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_TRUE(glIsEnabled(GL_DITHER));
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depth);
        EXPECT_EQ(GLFrame::Integer(GL_DEPTH_WRITEMASK), c.depth ? GL_TRUE : GL_FALSE);
        // Only the low eight bits are compared, since the mask may read back wider than the
        // stencil buffer.
        EXPECT_EQ(GLFrame::Integer(GL_STENCIL_WRITEMASK) & 0xFF, c.stencil ? 0xFF : 0);
        // The surface is (0, 0) to (16, 16), the rectangle (8, 4) to (24, 20).
        const struct {
            // The points lie in both areas, in the surface only, in the rectangle only, and in
            // neither.
            int x, y;
            bool cleared;
        } points[] = {{10, 6, true}, {4, 2, c.whole}, {20, 18, !c.whole}, {28, 28, false}};
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            // In the case "depth", for example, (20, 18) keeps its red and its stencil 7, while
            // its depth goes from 0.25 to 1.
            EXPECT_EQ(GLFrame::Pixel(p.x, p.y), (p.cleared && c.color ? Rgb{0, 0, 255} : Rgb{255, 0, 0}));
            EXPECT_FLOAT_EQ(GLFrame::Depth(p.x, p.y), p.cleared && c.depth ? 1.0f : 0.25f);
            EXPECT_EQ(GLFrame::Stencil(p.x, p.y), p.cleared && c.stencil ? 0 : 7);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(OpenGLRenderer, ScreenBufferOfAnOddWidthTopRowFirst)
{
    constexpr int W = 7, H = 5;  // 21 bytes a row: not a multiple of 4
    GLFrame frame(W, H);
    ASSERT_TRUE(frame);
    std::vector<std::uint8_t> bgr;
    for (int row = 0; row < H; ++row) {
        for (int x = 0; x < W; ++x) {
            bgr.push_back(static_cast<std::uint8_t>(10 * x));   // blue
            bgr.push_back(static_cast<std::uint8_t>(40 * row));  // green
            bgr.push_back(200);                                  // red
        }
    }
    // With this alignment OpenGL would step 24 bytes a row through rows of 21 and skew the
    // picture, so the renderer has to change it for the draw and put it back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3, 0, 0);  // whatever the matrices hold, the buffer lands at the top left
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv(W, H);
    // A null buffer must be accepted. The second call covers every pixel, so this one is judged by
    // the state and the errors it leaves.
    renderer->DrawScreenBuffer(nullptr);
    renderer->DrawScreenBuffer(bgr.data());
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // OpenGL counts rows from the bottom and the buffer from the top. At y = 0 the row is
            // 4, so pixel (2, 0) reads (200, 160, 20).
            const int row = H - 1 - y;
            ASSERT_EQ(GLFrame::Pixel(x, y), (Rgb{200, 40 * row, 10 * x})) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(GLFrame::Integer(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(GLFrame::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    // Element 12 of the column-major matrix is the x translation. Finding 3 there, and both stacks
    // at depth 1, shows that the draw undid its own matrix changes.
    EXPECT_FLOAT_EQ(GLFrame::Floats<16>(GL_MODELVIEW_MATRIX)[12], 3.0f);
    EXPECT_EQ(GLFrame::Integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(GLFrame::Integer(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace Vesk
