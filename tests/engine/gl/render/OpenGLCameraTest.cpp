// The OpenGL camera: the viewport and projection it sets, read back from the driver, and its
// stream record.

#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/render/OpenGLCamera.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/gl/render/GLFrame.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::GLFrame;
using Viewport = std::array<int, 4>;

// glFrustum's matrix, column-major as OpenGL returns it.
std::array<float, 16> Frustum(float l, float r, float b, float t, float n, float f)
{
    // Elements 8 and 9 are zero only for a window centred on the axis. With l = -0.5, r = 0.75 and
    // n = 1, element 0 is 2 / 1.25 = 1.6 and element 8 is 0.25 / 1.25 = 0.2.
    return {2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
            -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
}

void ExpectMatrixNear(const std::array<float, 16>& actual, const std::array<float, 16>& expected)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

TEST(OpenGLCamera, ViewportFollowsTheRenderersSize)
{
    struct Case {
        int width, height;
        float left, right, top, bottom;
        Viewport expected;
    };
    // Expected values are x, y, width and height in pixels, y counted from the bottom edge. Each
    // is cut to a whole number on its own: in the last case x is 166.5, cut to 166, and the width
    // is 0.5 * 333 = 166.5, also 166, not 333 - 166 = 167.
    const Case cases[] = {
        {640, 480, 0.25f, 0.75f, 0.5f, 0.0f, {160, 0, 320, 240}},
        {640, 480, 0.0f, 1.0f, 1.0f, 0.0f, {0, 0, 640, 480}},
        {100, 100, 0.0f, 0.999f, 1.0f, 0.5f, {0, 50, 99, 50}},  // 99.9 pixels are 99
        {333, 201, 0.5f, 1.0f, 0.9f, 0.3f, {166, 60, 166, 120}},
    };
    GLFrame frame(16, 16);
    ASSERT_TRUE(frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Pointer<OpenGLCamera> camera = new OpenGLCamera;
        camera->SetViewPort(c.left, c.right, c.top, c.bottom);
        Pointer<Renderer> renderer = new VidoZADOruzovuv;
        renderer->SetCamera(camera.Get());
        // The camera holds only fractions until now; the renderer passes its size on to the
        // attached camera, so SetCamera has to come first.
        renderer->Resize(c.width, c.height);
        EXPECT_FLOAT_EQ(camera->GetWidth(), static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(camera->GetHeight(), static_cast<float>(c.height));
        EXPECT_EQ(GLFrame::Floats<4>(GL_VIEWPORT), (std::array<float, 4>{float(c.expected[0]), float(c.expected[1]),
                                                                          float(c.expected[2]), float(c.expected[3])}));
    }
}

TEST(OpenGLCamera, FrustumReplacesTheProjectionAndLeavesTheModelViewCurrent)
{
    GLFrame frame(16, 16);
    ASSERT_TRUE(frame);
    Pointer<OpenGLCamera> camera = new OpenGLCamera;
    glMatrixMode(GL_PROJECTION);
    glScalef(5, 5, 5);  // replaced, not multiplied
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    // Read back from the driver rather than computed, so that the comparison below can be exact.
    // The translation makes it differ from the identity, which would show a reset of the wrong
    // matrix.
    const auto modelview = GLFrame::Floats<16>(GL_MODELVIEW_MATRIX);

    // The order here differs from the helper's, which takes left, right, bottom, top, near, far.
    // The window is off centre both ways, so swapped or negated edges change the matrix.
    camera->SetFrustum(1.0f, 100.0f, -0.5f, 0.75f, 0.4f, -0.3f);  // near, far, left, right, top, bottom
    ExpectMatrixNear(GLFrame::Floats<16>(GL_PROJECTION_MATRIX), Frustum(-0.5f, 0.75f, -0.3f, 0.4f, 1.0f, 100.0f));
    EXPECT_EQ(GLFrame::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(GLFrame::Floats<16>(GL_MODELVIEW_MATRIX), modelview);

    // The angle is the vertical one: half the height is 0.5 * tan(45 degrees) = 0.5 at the near
    // plane, and the aspect of 2 makes half the width 1.
    camera->SetFrustumFromFov(90.0f, 2.0f, 0.5f, 10.0f);
    ExpectMatrixNear(GLFrame::Floats<16>(GL_PROJECTION_MATRIX), Frustum(-1.0f, 1.0f, -0.5f, 0.5f, 0.5f, 10.0f));
    EXPECT_EQ(GLFrame::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST(OpenGLCamera, SizedConstructionSetsProjectionAndViewportAtOnce)
{
    GLFrame frame(16, 16);
    ASSERT_TRUE(frame);
    Pointer<OpenGLCamera> camera = new OpenGLCamera(200.0f, 100.0f);
    EXPECT_EQ(GLFrame::Floats<4>(GL_VIEWPORT), (std::array<float, 4>{0, 0, 200, 100}));
    // The default window is square although the size is 2 to 1: the constructor does not fit the
    // projection to the aspect.
    ExpectMatrixNear(GLFrame::Floats<16>(GL_PROJECTION_MATRIX), Frustum(-0.5f, 0.5f, -0.5f, 0.5f, 1.0f, 2.0f));
    EXPECT_EQ(GLFrame::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST(OpenGLCamera, StreamRecordIsTheCamerasAndTheSize)
{
    Pointer<OpenGLCamera> camera = new OpenGLCamera;
    camera->SetName("eye");
    camera->OnResize(640, 480);
    camera->SetFov(45.0f);
    // A plain camera with the same name and angle, so that the two sizes differ only by what the
    // derived class adds.
    Pointer<Camera> plain = new Camera;
    plain->SetName("eye");
    plain->SetFov(45.0f);
    EXPECT_EQ(camera->GetDiskUsed(), plain->GetDiskUsed() + 6 + 8);  // "OpenGL" in the type name, two floats

    const auto bytes = Fixture::SaveRootsCheckingSizes({camera});
    Stream stream;
    ASSERT_TRUE(Fixture::LoadBytes(stream, bytes));
    auto* loaded = As<OpenGLCamera>(stream.GetObjectAt(0));
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->GetWidth(), 640.0f);
    EXPECT_FLOAT_EQ(loaded->GetHeight(), 480.0f);
    EXPECT_FLOAT_EQ(loaded->GetFov(), 45.0f);
    // Saving what was loaded must give the same bytes, which also covers fields without a check of
    // their own here.
    EXPECT_EQ(Fixture::SaveBytes(stream), bytes);

    std::unique_ptr<StringTree> tree = camera->DumpFields(true);
    EXPECT_EQ(*tree->GetString(0), "WmlOpenGLCamera <eye>");
    ASSERT_EQ(tree->GetChildCount(), 1);
    EXPECT_EQ(tree->GetChild(0)->Expand()->GetStringCount(), 11);  // the camera's own dump
}

}  // namespace
}  // namespace Vesk
