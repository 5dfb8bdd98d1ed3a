/*
 * Presents a tuple of four floats as a colour: the accessors convert between RgbaC and an array in
 * the order r, g, b, a, while storage and evaluation at a tick are left to FloatTupleParamC.
 */
#pragma once

#include "kit/core/FloatTupleParamC.h"
#include "kit/core/KitValueTypes.h"

// A colour has no range: its components pass unclamped.
class ColorParamC : public FloatTupleParamC {
public:
    static ColorParamC* create_new(ParamGroupC* parent, const char* name, const RgbaC& value, int id,
                                   int style, bool animatable);

    int get_type() const override { return TYPE_COLOR; }
    PluginObjectC* create() override;
    EditableC* create_from(EditableC* source) override { return clone_of<ColorParamC>(source); }

    void get_val(int tick, RgbaC& value) const
    {
        float v[4];
        get_components(tick, v);
        value = {v[0], v[1], v[2], v[3]};
    }
    void set_val(int, const RgbaC& value)  // sets the constant value
    {
        const float v[4] = {value.r, value.g, value.b, value.a};
        set_components(v);
    }

private:
    // The constructors below are private; ParamC is let in to use them.
    friend class ParamC;
    using FloatTupleParamC::FloatTupleParamC;
    explicit ColorParamC(ColorParamC* original) : FloatTupleParamC(original) {}
};
