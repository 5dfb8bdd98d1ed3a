#pragma once
// The raw key records of the keyed Duda controllers, byte for byte as the scene stream holds them:
// a value and two tangents (one component group each), then ease in, ease out, tension,
// continuity, bias and the time in seconds. Blend is the resampling's mix of two records.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vesk {

// Groups of the vector records: a reserved word, never interpreted nor blended, then the floats.
template <int N>
struct ReservedFloats {
    std::uint32_t reserved = 0;
    float v[N] = {};
};
// The colour groups start as opaque black.
struct RgbaFloats {
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

template <class Value, class Tangent = Value>
struct RawKey {
    Value value{};
    Tangent inTangent{};
    Tangent outTangent{};
    float easeIn = 0.0f;
    float easeOut = 0.0f;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float time = 0.0f;
};

using FloatRawKey = RawKey<float>;
using IntRawKey = RawKey<std::int32_t, float>;
using ColorRGBRawKey = RawKey<RgbaFloats>;
using Vector2RawKey = RawKey<ReservedFloats<2>>;
using Vector3RawKey = RawKey<ReservedFloats<3>>;
static_assert(sizeof(FloatRawKey) == 36 && sizeof(IntRawKey) == 36 && sizeof(ColorRGBRawKey) == 72);
static_assert(sizeof(Vector2RawKey) == 60 && sizeof(Vector3RawKey) == 72);

// The float components of a group.
inline float* Floats(float& v) { return &v; }
inline const float* Floats(const float& v) { return &v; }
inline float* Floats(RgbaFloats& g) { return g.v; }
inline const float* Floats(const RgbaFloats& g) { return g.v; }
template <int N>
float* Floats(ReservedFloats<N>& g) { return g.v; }
template <int N>
const float* Floats(const ReservedFloats<N>& g) { return g.v; }

inline float Mix(float a, float b, float u) { return (1.0f - u) * a + u * b; }

inline float MixGroup(float a, float b, float u) { return Mix(a, b, u); }
// An int value mixes in floating point and is truncated toward zero.
inline std::int32_t MixGroup(std::int32_t a, std::int32_t b, float u)
{
    const float v = std::trunc(Mix(static_cast<float>(a), static_cast<float>(b), u));
    if (!(v == v)) return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr float hi = 2147483520.0f;  // the largest float below 2^31
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
template <class Group>
Group MixGroup(const Group& a, const Group& b, float u)
{
    Group out;
    const int n = static_cast<int>(sizeof(out.v) / sizeof(float));
    for (int i = 0; i < n; ++i) Floats(out)[i] = Mix(Floats(a)[i], Floats(b)[i], u);
    return out;
}

template <class Value, class Tangent>
RawKey<Value, Tangent> Blend(const RawKey<Value, Tangent>& a, const RawKey<Value, Tangent>& b, float u)
{
    RawKey<Value, Tangent> r;
    r.value = MixGroup(a.value, b.value, u);
    r.inTangent = MixGroup(a.inTangent, b.inTangent, u);
    r.outTangent = MixGroup(a.outTangent, b.outTangent, u);
    r.easeIn = Mix(a.easeIn, b.easeIn, u);
    r.easeOut = Mix(a.easeOut, b.easeOut, u);
    r.tension = Mix(a.tension, b.tension, u);
    r.continuity = Mix(a.continuity, b.continuity, u);
    r.bias = Mix(a.bias, b.bias, u);
    r.time = Mix(a.time, b.time, u);
    return r;
}

}  // namespace Vesk
