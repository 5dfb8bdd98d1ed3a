/*
 * Lets the keyed controller base drive members made of several floats. The template overrides the
 * base's virtual steps: making the parameter, seeding it from the member, handing out key values
 * and tangents, and writing the value at a tick back to the member. A Spec struct supplies the
 * types, constants and conversions, so a further tuple type needs only a Spec and one macro line.
 */
#pragma once
// The colour, 2D-vector and 3D-vector Duda controllers: one multi-component member (ColorRGB,
// Vector2, Vector3) driven by one parameter of as many components. They differ only in the record,
// the parameter and the member, which one template takes from a small table per class.

#include "binding/KeyedDudaController.h"
#include "binding/RawKeys.h"
#include "foundation/ColorRGB.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/core/Vector3ParamC.h"

namespace Vesk {

// Stateless beyond its base: what differs between classes comes from Spec at compile time.
// Floats() of a key's value and tangents must give at least TRACK_COMPONENTS floats, and the
// caller's buffers must hold as many.
template <class Spec>
class TupleDudaController : public KeyedDudaController<typename Spec::Key, typename Spec::Param> {
    using Base = KeyedDudaController<typename Spec::Key, typename Spec::Param>;
    using Key = typename Spec::Key;
    using Param = typename Spec::Param;
    using Member = typename Spec::Member;
    static constexpr int N = Spec::COMPONENTS;  // of the member; the parameter may hold more

public:
    std::int32_t GetMemoryUsed() const override
    {
        // Measured with the template's own type; the macro's classes add no data members, so the
        // size is theirs too.
        return this->template MemoryAs<TupleDudaController>(this->RawKeyBytes());
    }

protected:
    int TrackType() const override { return Spec::TRACK_TYPE; }
    Param* MakeParam(const char* name) const override { return Spec::Make(name); }
    void KeyValue(const Key& key, float* out) const override { Copy(Floats(key.value), out); }
    void KeyTangents(const Key& key, float* in, float* out) const override
    {
        Copy(Floats(key.inTangent), in);
        Copy(Floats(key.outTangent), out);
    }
    void SeedFromMember(Param& param, Object& object) override
    {
        // Sets the parameter at tick 0 from the object's present value; if the object has no such
        // member, the parameter keeps its default.
        if (const Member* member = object.FindParam<Member>(this->GetParamId())) param.set_val(0, Spec::ToParam(*member));
    }
    void WriteMember(const Param& param, std::int32_t tick, Object& object) override
    {
        Member* member = object.FindParam<Member>(this->GetParamId());
        if (!member) return;
        // Starts from a defined value, so nothing uninitialised can reach the member even if
        // get_val leaves a component alone.
        typename Spec::Value value = Spec::Initial();
        param.get_val(tick, value);
        *member = Spec::ToMember(value);
    }

private:
    static void Copy(const float* from, float* to) { std::copy_n(from, Spec::TRACK_COMPONENTS, to); }
};

// The member has three components but the track four, since keys and parameter carry alpha as
// well. Alpha is 1 when seeded from the member.
struct ColorRGBSpec {
    using Key = ColorRGBRawKey;
    using Param = ColorParamC;
    using Member = ColorRGB;
    using Value = RgbaC;
    static constexpr int COMPONENTS = 3, TRACK_COMPONENTS = 4, TRACK_TYPE = KeyTrackC::TYPE_COLOR;
    static Param* Make(const char* name) { return ColorParamC::create_new(nullptr, name, RgbaC(0, 0, 0, 1), 0, 0x10, true); }
    static Value Initial() { return RgbaC(0, 0, 0, 1); }
    static Value ToParam(const Member& m) { return RgbaC(m.r, m.g, m.b, 1.0f); }
    static Member ToMember(const Value& v) { return ColorRGB(v.r, v.g, v.b); }  // alpha is dropped
};

// Member, track and parameter all have two components, so both conversions keep everything.
struct Vector2Spec {
    using Key = Vector2RawKey;
    using Param = Vector2ParamC;
    using Member = Vector2;
    using Value = Vec2C;
    static constexpr int COMPONENTS = 2, TRACK_COMPONENTS = 2, TRACK_TYPE = KeyTrackC::TYPE_VECTOR2;
    static Param* Make(const char* name) { return Vector2ParamC::create_new(nullptr, name, {}, 0, 1, true, {}, {}, 0.1f); }
    static Value Initial() { return {}; }
    static Value ToParam(const Member& m) { return Vec2C(m.x, m.y); }
    static Member ToMember(const Value& v) { return Vector2(v.x, v.y); }
};

struct Vector3Spec {
    using Key = Vector3RawKey;
    using Param = Vector3ParamC;
    using Member = Vector3;
    using Value = Vec3C;
    static constexpr int COMPONENTS = 3, TRACK_COMPONENTS = 3, TRACK_TYPE = KeyTrackC::TYPE_VECTOR3;
    static Param* Make(const char* name) { return Vector3ParamC::create_new(nullptr, name, {}, 0, 1, true, {}, {}, 0.1f); }
    static Value Initial() { return {}; }
    static Value ToParam(const Member& m) { return Vec3C(m.x, m.y, m.z); }
    static Member ToMember(const Value& v) { return Vector3(v.x, v.y, v.z); }
};

// Declares a real class, not an alias, so that each controller has its own TYPE for GetType to
// return; the records are defined in the .cpp.
#define GD_TUPLE_DUDA_CONTROLLER(Class, Spec)                         \
    class Class : public TupleDudaController<Spec> {                  \
    public:                                                           \
        static const TypeRecord TYPE;                                 \
        const TypeRecord& GetType() const override { return TYPE; }   \
    }

GD_TUPLE_DUDA_CONTROLLER(ColorRGBDudaController, ColorRGBSpec);
GD_TUPLE_DUDA_CONTROLLER(Vector2DudaController, Vector2Spec);
GD_TUPLE_DUDA_CONTROLLER(Vector3DudaController, Vector3Spec);

#undef GD_TUPLE_DUDA_CONTROLLER

}  // namespace Vesk
