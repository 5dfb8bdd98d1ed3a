#pragma once
// A window of the kit's OpenGL device, its context current, for the renderer's tests: the frame
// drawn into its back buffer is read back pixel by pixel, and the state straight from the driver.

#include "kit/gl/DeviceWindowC.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

namespace Vesk::Fixture {

using Rgb = std::array<int, 3>;

class GLFrame {
public:
    GLFrame(int width, int height) : m_window(DeviceWindowC::create(DEVICE_MODE_WINDOWED, width, height, 0))
    {
        EXPECT_TRUE(m_window) << "no OpenGL window";
        if (!m_window) return;
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    explicit operator bool() const { return m_window != nullptr; }

    // Window coordinates, (0, 0) at the bottom left.
    static Rgb Pixel(int x, int y)
    {
        std::uint8_t p[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static float Depth(int x, int y)
    {
        float d = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }
    static int Stencil(int x, int y)
    {
        std::uint8_t s = 0;
        glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
        return s;
    }
    static int Integer(GLenum name)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }
    template <std::size_t N>
    static std::array<float, N> Floats(GLenum name)
    {
        std::array<float, N> v{};
        glGetFloatv(name, v.data());
        return v;
    }

private:
    std::unique_ptr<DeviceWindowC> m_window;
};

// Every channel within `tolerance` of the expected value.
inline ::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 2)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ") is not (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Vesk::Fixture
