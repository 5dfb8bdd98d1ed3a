#pragma once

#include "modules/stock/StockEffectC.h"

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
    static constexpr uint32_t PARAM_VERSION = 1;

    PlasmaEffectC() = default;
    explicit PlasmaEffectC(PlasmaEffectC* original) : StockEffectC(original) {}
    ~PlasmaEffectC() override;

    void copy(EditableC* other) override;
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;
    void initialize(int32_t reason, DeviceSetC* devices, TimeBaseC* time_base) override;
    void render(int32_t ticks, DeviceSetC* devices, TimeBaseC* time_base) override;

    // Phase units per second; 0 freezes the field.
    float speed = 1.0f;
    RgbaC colour_a{0.05f, 0.1f, 0.45f, 1.0f};
    RgbaC colour_b{1.0f, 0.65f, 0.1f, 1.0f};

private:
    unsigned m_texture = 0;
    std::vector<uint8_t> m_field;
};

// The field at `phase`, size x size RGBA texels, rows bottom-up.
void fill_plasma(double phase, const RgbaC& a, const RgbaC& b, int size, uint8_t* rgba);
