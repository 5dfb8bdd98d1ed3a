/*
 * Streams the float controller's settings and moves values between the parameter and the float
 * member. Seeding converts from engine to document units and writing converts back, so both have
 * to agree on when the value is an angle. The member is looked up by parameter id on each call,
 * and nothing happens when it is not found.
 */
#include "binding/FloatDudaController.h"

#include <cmath>

namespace Vesk {

namespace {
const float PI = static_cast<float>(4.0 * std::atan(1.0));
}  // namespace

constinit const TypeRecord FloatDudaController::TYPE("FloatDudaController", &DudaController::TYPE);

// PI is defined earlier in the same source, so it is initialised before both factors use it.
const float FloatDudaController::DEGREES_PER_RADIAN = 180.0f / PI;
const float FloatDudaController::RADIANS_PER_DEGREE = PI * (1.0f / 180.0f);

void FloatDudaController::Load(Stream& stream, StreamLink& link)
{
    DudaController::Load(stream, link);
    // The value kind sits between the base part and the raw keys; Save has to keep that order.
    stream.Read(m_valueKind);
    LoadRawKeys(stream);
}

void FloatDudaController::Save(Stream& stream) const
{
    DudaController::Save(stream);
    stream.Write(m_valueKind);
    SaveRawKeys(stream);
}

FloatParamC* FloatDudaController::MakeParam(const char* name) const
{
    const int style = m_valueKind == 1 || m_valueKind == 2 ? 0x41 : 1;
    return FloatParamC::create_new(nullptr, name, 0.0f, 0, style, true, 0.0f, 0.0f, 0.01f);
}

void FloatDudaController::KeyTangents(const FloatRawKey& key, float* in, float* out) const
{
    *in = key.inTangent;
    *out = key.outTangent;
}

void FloatDudaController::SeedFromMember(FloatParamC& param, Object& object)
{
    if (const float* member = object.FindParam<float>(GetParamId())) param.set_val(0, ToDocument(*member));
}

void FloatDudaController::WriteMember(const FloatParamC& param, std::int32_t tick, Object& object)
{
    float* member = object.FindParam<float>(GetParamId());
    if (!member) return;
    param.get_val(tick, *member);
    // The value is converted in place after get_val has filled the member: 90 degrees becomes
    // about 1.5708 radians.
    if (IsAngle()) *member *= RADIANS_PER_DEGREE;
}

}  // namespace Vesk
