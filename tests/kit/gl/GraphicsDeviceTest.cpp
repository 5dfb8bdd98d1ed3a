/*
 * Runs GraphicsDeviceC against a real window and reads pixels and OpenGL state back. A device
 * starts in DEVICE_STATE_NONE and becomes ready through init. Each frame then begins with
 * begin_frame, and effects draw between push_state and pop_state. The tests dirty the OpenGL state
 * on purpose, to show that clearing, popping and starting a frame do not depend on what was left
 * behind.
 */
#include "kit/core/PluginRegistryC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "kit/gl/OpenGLDeviceDesc.h"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a started 40 x 30 device whose view covers the whole window. A failed init is
// fatal, so the test body is then not run.
struct Device : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(device.init(nullptr, nullptr, 123, DEVICE_MODE_WINDOWED, 40, 30, 0, nullptr));
        device.get_viewport()->set_view({0, 0, 40, 30});
    }
    GraphicsDeviceC device;
};

GLint get_int(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

} // namespace

TEST(OpenGLDevice, TheRegistryMakesTheDeviceByItsClassId)
{
    PluginRegistryC registry;
    registry.add_internal_class(&OpenGLDeviceDesc);
    // The caller owns the new object, and unique_ptr deletes it through the base class.
    std::unique_ptr<PluginObjectC> made(registry.create_instance(OPENGL_DEVICE_CLASS_ID));
    auto* device = dynamic_cast<GraphicsDeviceC*>(made.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->get_class_kind(), CLASS_KIND_GRAPHICS_DEVICE);
    EXPECT_EQ(device->query_interface(CLASS_KIND_VIEWPORT), device->get_viewport());
    // The device hands out its viewport this way, but does not answer for its own kind.
    EXPECT_EQ(device->query_interface(CLASS_KIND_GRAPHICS_DEVICE), nullptr);
    EXPECT_EQ(device->get_state(), DeviceDriverC::DEVICE_STATE_NONE);
    EXPECT_EQ(device->get_window(), nullptr);
    // A device that never started draws nothing and does not fail.
    device->begin_frame();
    device->clear(DEVICE_CLEAR_ALL, {1, 0, 0, 1}, 1.0f, 0);
    device->pop_state();
    device->present();
}

TEST_F(Device, ClearReachesEveryBufferWhateverMasksAndScissorSay)
{
    EXPECT_EQ(device.get_state(), DeviceDriverC::DEVICE_STATE_READY);
    ASSERT_NE(device.get_window(), nullptr);
    // Stencil and depth get values other than the ones cleared to later, so a clear that skips
    // them is noticed. This has to happen before the masks below close those buffers.
    glClearStencil(5);
    glClearDepth(0.25);
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // glClear obeys write masks and the scissor. These settings block depth, stencil, red and
    // blue, and confine the rest to a 2 x 2 corner, while the pixel read below lies outside that
    // corner.
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 2, 2);

    device.make_current();
    device.begin_frame();
    device.clear(DEVICE_CLEAR_ALL, {1.0f, 0.5f, 0.0f, 1.0f}, 1.0f, 0);
    unsigned char rgba[4] = {};
    float depth = 0;
    // Starts at 9 so that a failed read is not mistaken for a cleared 0.
    GLubyte stencil = 9;
    glReadPixels(30, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glReadPixels(30, 20, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glReadPixels(30, 20, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(rgba[0], 255);
    // 0.5 * 255 is 127.5, which a driver may store as 127 or 128.
    EXPECT_NEAR(rgba[1], 128, 1);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    EXPECT_EQ(stencil, 0);
}

TEST_F(Device, PopStateRestoresWhatTheEffectsChanged)
{
    device.begin_frame();
    device.push_state();
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_MODELVIEW);
    glScalef(2, 2, 2);
    // The texture stack is left selected, so pop_state cannot rely on the current matrix mode to
    // find the stacks it restores.
    glMatrixMode(GL_TEXTURE);
    device.pop_state();
    device.pop_state();  // one too many: nothing happens

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(get_int(GL_MATRIX_MODE), GL_MODELVIEW);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The scale by 2 would have left 2 here.
    EXPECT_EQ(m[0], 1.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // Matrices are stored by column, so element 12 is the x translation, which would still be 1.
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(get_int(GL_ATTRIB_STACK_DEPTH), 0);
    // OpenGL counts the current matrix as well, so a depth of 1 means that nothing is left pushed.
    // The attribute stack counts from 0.
    EXPECT_EQ(get_int(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Device, BeginFrameUndoesTheLastFramesViewportAndScissor)
{
    // Leaves a 10 x 10 viewport with the scissor on, as an effect of the previous frame might.
    device.get_viewport()->set_ortho({0, 0, 10, 10}, 0, 10, 10, 0, -1, 1);
    device.begin_frame();
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 40);
    EXPECT_EQ(vp[3], 30);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST(OpenGLDevice, FullscreenLetterboxesTheViewKeepingItsAspect)
{
    GraphicsDeviceC device;
    device.get_viewport()->set_layout({0, 0, 320, 200});
    device.get_viewport()->set_view({0, 0, 320, 200});
    ASSERT_TRUE(device.init(nullptr, nullptr, 123, DEVICE_MODE_FULLSCREEN, 320, 200, 0, nullptr));
    // The display may offer only modes larger than 320 x 200, so the expectations below are
    // computed from the real size.
    const int w = device.get_window()->get_width(), h = device.get_window()->get_height();
    ASSERT_GE(w, 320);
    ASSERT_GE(h, 200);
    device.begin_frame();
    device.clear(DEVICE_CLEAR_ALL, {0, 0, 0, 1}, 1.0f, 0);
    device.get_viewport()->set_ortho({0, 0, 320, 200}, 0, 320, 200, 0, -1, 1);
    glColor3f(1, 1, 1);
    glRectf(0, 0, 320, 200);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // 320 / 200 is 1.6. On a 1920 x 1080 display the view would be 1728 x 1080, with a bar of 96
    // pixels on either side.
    EXPECT_NEAR(double(vp[2]) / vp[3], 1.6, 0.01);
    EXPECT_TRUE(vp[2] == w || vp[3] == h);  // touches two opposite sides of the window
    EXPECT_NEAR(vp[0] * 2 + vp[2], w, 1);   // centred
    EXPECT_NEAR(vp[1] * 2 + vp[3], h, 1);
    // The middle of the bar below or left of the view stays clear.
    const int bar_x = vp[0] > 0 ? vp[0] / 2 : w / 2, bar_y = vp[0] > 0 ? h / 2 : vp[1] / 2;
    unsigned char centre[4], bar[4];
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    glReadPixels(bar_x, bar_y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bar);
    EXPECT_EQ(centre[0], 255);
    // When the display has the view's own proportions there are no bars, and the sampled point
    // lies inside the white view.
    if (vp[0] > 0 || vp[1] > 0) {
        EXPECT_EQ(bar[0], 0);
    }
}
