#pragma once

// Runs a stock effect the way the player does: the module loaded from the program's resources, the
// kit's OpenGL device on SDL's offscreen driver, one frame drawn and read back.

#include "kit/core/DeviceSetC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/KitValueTypes.h"
#include "kit/core/ParamC.h"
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

    // The effect's parameters, by id in its one group, as an editor or a document sets them.
    static ParamC* Param(EffectPluginC* effect, int32_t id);
    static void SetFloat(EffectPluginC* effect, int32_t id, float value);
    static void SetColour(EffectPluginC* effect, int32_t id, const RgbaC& value);

    // Saves `from` into an effect chunk and loads that into `to`; the load's status.
    static uint32_t SaveAndLoad(EffectPluginC* from, EffectPluginC* to);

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
