#pragma once

#include "kit/core/KitValueTypes.h"
#include "plugins/effects2d/FixedParamGroup.h"

#include <cstdint>

// D-Irido's "Border" group: a frame of one colour drawn behind the picture, with its own shift
// for each corner. Evaluate reads all seven parameters into plain fields the effect draws from.
class BorderGroup : public FixedParamGroupOf<BorderGroup, 7>
{
public:
    enum : int32_t { BORDER, COLOR, SIZE, UL_SHIFT, UR_SHIFT, BR_SHIFT, BL_SHIFT };
    // Places in the shift list, the corner order of D-Irido's quads.
    enum Corner { BOTTOM_LEFT, BOTTOM_RIGHT, UPPER_RIGHT, UPPER_LEFT };

    // A group named "Border" with its parameters; Create(parent, group id) makes one.
    BorderGroup(EffectPluginC* parent, int32_t group_id);

    // Reads "Border" at the time; only while it is on are colour, size and shifts read too, so
    // a disabled border keeps the values it had.
    void Evaluate(int32_t time);

    // The evaluated fields.
    bool enabled = false;
    RgbaC color{0, 0, 0, 1};
    int32_t size = 0;
    Vec2C shifts[4];

    // One parameter read directly at the time.
    bool IsEnabled(int32_t time) const;
    int32_t GetSize(int32_t time) const;
    RgbaC GetColor(int32_t time) const;
    Vec2C GetShift(Corner corner, int32_t time) const;

private:
    friend FixedParamGroupOf;
    explicit BorderGroup(BorderGroup* original) : FixedParamGroupOf(original) {}
};
