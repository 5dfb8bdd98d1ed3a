#pragma once

#include "modules/stock/StockEffectC.h"

#include "kit/core/FloatParamC.h"

#include <array>
#include <cstdint>

// Blurs what the frame holds so far within the layer's layout rectangle: a separable Gaussian, one
// horizontal and one vertical pass, each reading back the pass before it from the frame buffer.
class BlurEffectC final : public StockEffectC<BlurEffectC>
{
public:
    static constexpr ClassKeyC CLASS_ID{0x47445053, 0x424C5552};
    static constexpr const char* CLASS_NAME = "Blur";
    static constexpr const char* DESCRIPTION = "Blurs what has been drawn so far";
    enum : int32_t { PARAM_RADIUS = 0 };
    // The widest blur, in pixels either side; larger radii are clamped to it.
    static constexpr int MAX_TAPS = 64;

    BlurEffectC();
    explicit BlurEffectC(BlurEffectC* original) : StockEffectC(original) {}
    ~BlurEffectC() override;

    void initialize(int32_t reason, DeviceSetC* devices, TimeBaseC* time_base) override;
    void render(int32_t ticks, DeviceSetC* devices, TimeBaseC* time_base) override;

private:
    // The pass program of `taps` texels either side (built at its first use), or 0 where the
    // driver has none.
    unsigned program(int taps);
    void release_gl();
    // Drops the GL names without deleting them.
    void forget_gl();

    std::array<unsigned, MAX_TAPS + 1> m_programs{};
    std::array<bool, MAX_TAPS + 1> m_failed{};
    unsigned m_texture = 0;
    int m_texture_width = 0;
    int m_texture_height = 0;
};
