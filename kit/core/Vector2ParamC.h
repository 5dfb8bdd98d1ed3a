/*
 * Presents a float tuple parameter as Vec2C values. The accessors only convert between x and y and
 * a two-float array, with x first; values, limits and evaluation at a tick are left to
 * FloatTupleParamC.
 */
#pragma once

#include "kit/core/FloatTupleParamC.h"
#include "kit/core/KitValueTypes.h"

class Vector2ParamC : public FloatTupleParamC {
public:
    static Vector2ParamC* create_new(ParamGroupC* parent, const char* name, const Vec2C& value, int id,
                                     int style, bool animatable, const Vec2C& min, const Vec2C& max,
                                     float step);

    int get_type() const override { return TYPE_VECTOR2; }
    PluginObjectC* create() override;
    EditableC* create_from(EditableC* source) override { return clone_of<Vector2ParamC>(source); }

    void get_val(int tick, Vec2C& value) const
    {
        // get_components fills this array, so its length must match the number of components.
        float v[2];
        get_components(tick, v);
        value = {v[0], v[1]};
    }
    // The unnamed tick is ignored, so a value set for one tick is not tied to it.
    void set_val(int, const Vec2C& value)  // sets the constant value
    {
        const float v[2] = {value.x, value.y};
        set_components(v);
    }
    Vec2C get_min() const { return {min_components()[0], min_components()[1]}; }
    Vec2C get_max() const { return {max_components()[0], max_components()[1]}; }
    void set_min_max(const Vec2C& min, const Vec2C& max)
    {
        // Both limits are unpacked in the same x, y order that get_min and get_max read back.
        const float lo[2] = {min.x, min.y}, hi[2] = {max.x, max.y};
        set_range(lo, hi);
    }

private:
    friend class ParamC;
    using FloatTupleParamC::FloatTupleParamC;
    explicit Vector2ParamC(Vector2ParamC* original) : FloatTupleParamC(original) {}
};
