/*
 * Presents a float tuple parameter as Vec3C values. The accessors only convert between x, y and z
 * and a three-float array, in that order; values, limits and evaluation at a tick are left to
 * FloatTupleParamC.
 */
#pragma once

#include "kit/core/FloatTupleParamC.h"
#include "kit/core/KitValueTypes.h"

class Vector3ParamC : public FloatTupleParamC {
public:
    static Vector3ParamC* create_new(ParamGroupC* parent, const char* name, const Vec3C& value, int id,
                                     int style, bool animatable, const Vec3C& min, const Vec3C& max,
                                     float step);

    int get_type() const override { return TYPE_VECTOR3; }
    PluginObjectC* create() override;
    EditableC* create_from(EditableC* source) override { return clone_of<Vector3ParamC>(source); }

    void get_val(int tick, Vec3C& value) const
    {
        // get_components fills this array, so its length must match the number of components.
        float v[3];
        get_components(tick, v);
        value = {v[0], v[1], v[2]};
    }
    // The unnamed tick is ignored, so a value set for one tick is not tied to it.
    void set_val(int, const Vec3C& value)  // sets the constant value
    {
        const float v[3] = {value.x, value.y, value.z};
        set_components(v);
    }
    Vec3C get_min() const { return {min_components()[0], min_components()[1], min_components()[2]}; }
    Vec3C get_max() const { return {max_components()[0], max_components()[1], max_components()[2]}; }
    void set_min_max(const Vec3C& min, const Vec3C& max)
    {
        // Both limits are unpacked in the same x, y, z order that get_min and get_max read back.
        const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
        set_range(lo, hi);
    }

private:
    friend class ParamC;
    using FloatTupleParamC::FloatTupleParamC;
    explicit Vector3ParamC(Vector3ParamC* original) : FloatTupleParamC(original) {}
};
