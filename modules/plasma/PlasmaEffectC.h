#pragma once

#include "modules/stock/StockEffectC.h"

#include "kit/core/ColorParamC.h"
#include "kit/core/FloatParamC.h"

#include <cstdint>
#include <vector>

// An animated colour field over the layer's layout rectangle: a sum of moving sine waves mapped
// between two colours. The field is computed at a fixed, small size and stretched with linear
// filtering; it is smooth, so that costs nothing visible.
class PlasmaEffectC final : public StockEffectC<PlasmaEffectC>
{
public:
    static constexpr ClassKeyC CLASS_ID{0x47445053, 0x504C4153};
    static constexpr const char* CLASS_NAME = "Plasma";
    static constexpr const char* DESCRIPTION = "An animated colour field over the layout";
    static constexpr int FIELD_SIZE = 128;
    // Parameter ids in the effect's group.
    enum : int32_t { PARAM_SPEED = 0, PARAM_COLOUR_A = 1, PARAM_COLOUR_B = 2 };

    PlasmaEffectC();
    explicit PlasmaEffectC(PlasmaEffectC* original) : StockEffectC(original) {}
    ~PlasmaEffectC() override;

    void initialize(int32_t reason, DeviceSetC* devices, TimeBaseC* time_base) override;
    void render(int32_t ticks, DeviceSetC* devices, TimeBaseC* time_base) override;

private:
    unsigned m_texture = 0;
    std::vector<uint8_t> m_field;
};
