/*
 * A parameter with a single float, built as the one-component case of the tuple class. Its
 * accessors pass the address of one float where the base expects an array, while storage,
 * clamping, track evaluation and saving stay in the base.
 */
#pragma once

#include "kit/core/FloatTupleParamC.h"

class FloatParamC : public FloatTupleParamC {
public:
    static FloatParamC* create_new(ParamGroupC* parent, const char* name, float value, int id, int style,
                                   bool animatable, float min, float max, float step);

    int get_type() const override { return TYPE_FLOAT; }
    PluginObjectC* create() override;
    EditableC* create_from(EditableC* source) override { return clone_of<FloatParamC>(source); }

    void get_val(int tick, float& value) const { get_components(tick, &value); }
    void set_val(int, float value) { set_components(&value); }  // sets the constant value
    float get_min() const { return min_components()[0]; }
    float get_max() const { return max_components()[0]; }
    // Also clamps the stored constant into the new range.
    void set_min_max(float min, float max) { set_range(&min, &max); }

private:
    friend class ParamC;
    using FloatTupleParamC::FloatTupleParamC;
    explicit FloatParamC(FloatParamC* original) : FloatTupleParamC(original) {}
};
