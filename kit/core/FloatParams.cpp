// Creators of the float-component parameters.
#include "kit/core/ColorParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/core/Vector3ParamC.h"

FloatParamC* FloatParamC::create_new(ParamGroupC* parent, const char* name, float value, int id, int style,
                                     bool animatable, float min, float max, float step)
{
    // The last argument is the component count, and it must match the number of floats that init
    // reads through each pointer.
    auto* p = new FloatParamC(parent, name, id, style, animatable, 1);
    p->init(&value, &min, &max, step);
    return p;
}

PluginObjectC* FloatParamC::create()
{
    // Both ends of the range are 0, and equal ends switch clamping off, so the blank parameter
    // accepts any value.
    return create_new(nullptr, "", 0.0f, 0, 1, false, 0.0f, 0.0f, 0.01f);
}

Vector2ParamC* Vector2ParamC::create_new(ParamGroupC* parent, const char* name, const Vec2C& value, int id,
                                         int style, bool animatable, const Vec2C& min, const Vec2C& max,
                                         float step)
{
    auto* p = new Vector2ParamC(parent, name, id, style, animatable, 2);
    // The base works on plain float arrays, so the vectors are unpacked first. Each component has
    // its own limits: min (0, 0) with max (0, 1) leaves x free and keeps y within 0 and 1.
    const float v[2] = {value.x, value.y}, lo[2] = {min.x, min.y}, hi[2] = {max.x, max.y};
    p->init(v, lo, hi, step);
    return p;
}

PluginObjectC* Vector2ParamC::create()
{
    return create_new(nullptr, "", {}, 0, 1, false, {}, {}, 0.1f);
}

Vector3ParamC* Vector3ParamC::create_new(ParamGroupC* parent, const char* name, const Vec3C& value, int id,
                                         int style, bool animatable, const Vec3C& min, const Vec3C& max,
                                         float step)
{
    auto* p = new Vector3ParamC(parent, name, id, style, animatable, 3);
    const float v[3] = {value.x, value.y, value.z};
    // As with two components, an axis whose two ends are equal stays unlimited.
    const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    p->init(v, lo, hi, step);
    return p;
}

PluginObjectC* Vector3ParamC::create()
{
    return create_new(nullptr, "", {}, 0, 1, false, {}, {}, 0.1f);
}

ColorParamC* ColorParamC::create_new(ParamGroupC* parent, const char* name, const RgbaC& value, int id,
                                     int style, bool animatable)
{
    auto* p = new ColorParamC(parent, name, id, style, animatable, 4);
    const float v[4] = {value.r, value.g, value.b, value.a};
    // Without range pointers init skips set_range, so min and max both stay 0 and nothing is
    // clamped: a component of 2.5 is kept as it is.
    p->init(v, nullptr, nullptr, 0.0f);
    return p;
}

PluginObjectC* ColorParamC::create()
{
    return create_new(nullptr, "", RgbaC(0, 0, 0, 1), 0, 0x10, false);
}
