#pragma once

// Runs a stock effect the way the player does: the module loaded from the program's resources, the
// kit's OpenGL device on SDL's offscreen driver, one frame drawn and read back.

#include "kit/core/ChunkWriterC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/TimeBaseC.h"
#include "kit/gl/GraphicsDeviceC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

class StockEffectTest : public testing::Test
{
protected:
    // A new effect of the one class the embedded module registers.
    static EffectPluginC* CreateEffect(const char* module);

    // A window of width x height pixels whose view and layout are `layout`.
    bool OpenDevice(int width, int height, const Rect2C& layout);
    void TearDown() override;

    // The base part, then the class's own fields as `fields` writes them, read back through load.
    static uint32_t LoadParams(EffectPluginC* effect, const std::function<void(ChunkWriterC&)>& fields);

    // Clears to black, lets `paint` draw, then renders the effect at `seconds`; the frame's pixels.
    std::vector<uint8_t> Frame(EffectPluginC* effect, double seconds,
                               const std::function<void()>& paint = {});
    const uint8_t* Pixel(const std::vector<uint8_t>& frame, int x, int y) const
    {
        return &frame[(std::size_t(y) * m_width + x) * 4];
    }

    // Fills window pixels with a colour, exactly.
    static void FillPixels(int x, int y, int width, int height, float r, float g, float b);

    TimeBaseC m_time_base{120.0, 4, 4};
    DeviceSetC* m_devices = nullptr;
    GraphicsDeviceC* m_device = nullptr;
    int m_width = 0;
    int m_height = 0;
};
