/*
 * Implements the abstract light and its kinds: their stream layout, their dumps, how they are
 * placed and aimed, and the per-vertex lighting of the directional and point kinds. Load, Save and
 * GetDiskUsed run the base class first, so a stream holds the Object part, then Light's, then the
 * kind's; a new stored member must go into all three. The two aimed kinds own a location and a
 * LightAim and lend them to Light's shared helpers, which call back through the virtual
 * AimAtTarget. Place a light before aiming it, because the aim is measured from its location.
 */
#include "engine/core/Light.h"

#include "engine/core/Camera.h"
#include "engine/core/Controller.h"
#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <cmath>
#include <cstdio>

namespace Vesk {

// Each record names its parent's record, and SpotLight's parent is PointLight, so a walk up from a
// spot light also meets PointLight and Light. constinit has the records ready before any dynamic
// initialisation runs, whatever the order of the source files.
constinit const TypeRecord Light::TYPE("Light", &Object::TYPE);
constinit const TypeRecord AmbientLight::TYPE("AmbientLight", &Light::TYPE);
constinit const TypeRecord DirectionalLight::TYPE("DirectionalLight", &Light::TYPE);
constinit const TypeRecord PointLight::TYPE("PointLight", &Light::TYPE);
constinit const TypeRecord SpotLight::TYPE("SpotLight", &PointLight::TYPE);

namespace {

// Indexed by the stored light type, so the order must follow the LightType enum: 0 is FREE, 1 is
// TARGET.
const char* const kLightTypes[] = {"FREE", "TARGET"};

// Stored flags read as 0 or 1 whatever byte a stream holds.
void ReadFlag(Stream& stream, std::uint8_t& flag)
{
    stream.Read(flag);
    flag = flag ? 1 : 0;
}
// Writes the same 0 or 1 form that ReadFlag produces, so a flag set to 5 in memory is stored as 1.
void WriteFlag(Stream& stream, std::uint8_t flag) { stream.Write(static_cast<std::uint8_t>(flag ? 1 : 0)); }

// A light's dump: the label, the given lines, and the base part as child 0.
template <class Base>
std::unique_ptr<StringTree> DumpKind(Base& base, const TypeRecord& type, const char* name,
                                     std::initializer_list<std::string> lines)
{
    // One string for the label and one for each given line; the label takes index 0, so the lines
    // start at 1.
    auto tree = std::make_unique<StringTree>(1 + static_cast<int>(lines.size()), 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(type, name));
    int i = 1;
    for (const std::string& line : lines) tree->SetString(i++, line);
    // Base is named by the caller, one class up, so opening child 0 repeatedly walks a spot light
    // through PointLight, Light and Object.
    tree->SetChild(0, StringTree::Collapsed<Base>(base));
    return tree;
}

}  // namespace

// ---------------------------------------------------------------- Light

Light::Light()
{
    // Ties each parameter number to the address of the member itself, not to a copy of its value.
    // The kinds add their own numbers in their constructors, which run after this one.
    AddParam(PARAM_AMBIENT, &ambient);
    AddParam(PARAM_DIFFUSE, &diffuse);
    AddParam(PARAM_SPECULAR, &specular);
    AddParam(PARAM_CONSTANT, &constant);
    AddParam(PARAM_LINEAR, &linear);
    AddParam(PARAM_QUADRATIC, &quadratic);
    AddParam(PARAM_INTENSITY, &intensity);
    AddParam(PARAM_ATTENUATE, &attenuate);
    AddParam(PARAM_ON, &on);
    AddParam(PARAM_SPECULAR_AFTER_TEXTURE, &specularAfterTexture);
}

Light::~Light() = default;

// The Vesk:: is required: inside the class the plain name finds this one-argument member and hides
// the free function.
void Light::UpdateControllers(float time) { Vesk::UpdateControllers(*this, time); }

void Light::SetFromMatrixAimed(const Matrix4& world, Vector3& location, LightAim& aim)
{
    // The reference is the kind's own location member, and AimAtTarget below reads that member, so
    // it must be set first.
    location = world.GetTranslation();
    // A TARGET light gets only the plain line to the last known target point here; view axis, flip
    // and roll are applied when the target's matrix arrives in UpdateFromTargetAimed.
    if (m_lightType == FREE) aim.direction = -world.GetUpper3x3().GetColumn(2);  // the node's -z
    else AimAtTarget();
}

void Light::UpdateFromTargetAimed(const Matrix4& targetWorld, LightAim& aim)
{
    // Kept for a FREE light too, so a later switch to TARGET already has a point to aim at.
    m_targetPoint = targetWorld.GetTranslation();
    if (m_lightType != TARGET) return;
    AimAtTarget();
    // AimAtTarget has just written target point minus location into the same LightAim that aim
    // refers to. The vector is as long as the distance, not a unit vector.
    const Vector3 toTarget = aim.direction;
    // Builds a frame around the line: a points from the target back to the light, r to the side, u
    // upwards. With the light at the origin, the target at (10, 0, 0) and up (0, 0, 1), a is (-1,
    // 0, 0), r is (0, -1, 0) and u is (0, 0, 1).
    const Vector3 a = (-toTarget).Normalized();
    // Column 2 is the target node's z axis; it is normalised because a world matrix can carry
    // scale.
    const Vector3 up = (aim.inheritUp ? targetWorld.GetUpper3x3().GetColumn(2) : Vector3::UnitZ()).Normalized();
    const Vector3 r = up.Cross(a).Normalized();
    const Vector3 u = a.Cross(r).Normalized();
    // A view axis outside 0-2 keeps the line to the target.
    Matrix3 turn = Matrix3::Identity();
    float sign = 1.0f;
    // Axis 0 turns the direction a quarter turn about u, onto the line of r; axis 1 turns it about
    // r, onto the line of u; axis 2 leaves it on the line to the target, or reverses it when
    // flipped.
    switch (aim.viewAxis) {
    case 0:
        turn = RotationDegrees(u, aim.viewFlip ? 90.0f : -90.0f);
        break;
    case 1:
        turn = RotationDegrees(r, 90.0f);
        if (aim.viewFlip) turn = RotationDegrees(u, 180.0f) * turn;
        break;
    case 2:
        if (aim.viewFlip) turn = RotationDegrees(u, 180.0f);
        break;
    default:
        sign = 0.0f;
        break;
    }
    // A flipped view rolls the opposite way, so a roll of 30 is applied as -30. The axis test
    // keeps the 0 set for an unknown axis.
    if (aim.viewAxis <= 2 && aim.viewFlip) sign = -1.0f;
    // The turn comes first and the roll about the line second. With axis 0 a roll of 90 carries
    // the direction from the line of r to the line of u; with axis 2 the direction lies on the
    // roll's own axis, so roll does not change it.
    aim.direction = RotationDegrees(a, sign * aim.roll) * (turn * toTarget);
}

void Light::Load(Stream& stream, StreamLink& link)
{
    // There are no tags or lengths between the members, so the order and width of these reads must
    // match Save exactly. The target point is not among them: a loaded light keeps its old one
    // until a target node supplies it.
    Object::Load(stream, link);
    stream.Read(ambient);
    stream.Read(diffuse);
    stream.Read(specular);
    stream.Read(constant);
    stream.Read(linear);
    stream.Read(quadratic);
    stream.Read(intensity);
    ReadFlag(stream, attenuate);
    ReadFlag(stream, on);
    ReadFlag(stream, specularAfterTexture);
    stream.Read(m_lightType);
    stream.Read(m_targetDistance);
}

void Light::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(ambient);
    stream.Write(diffuse);
    stream.Write(specular);
    stream.Write(constant);
    stream.Write(linear);
    stream.Write(quadratic);
    stream.Write(intensity);
    WriteFlag(stream, attenuate);
    WriteFlag(stream, on);
    WriteFlag(stream, specularAfterTexture);
    stream.Write(m_lightType);
    stream.Write(m_targetDistance);
}

// 63 bytes: three colours of 12, four floats of 4, three flags of 1, then the type and the target
// distance at 4 each.
std::int32_t Light::GetDiskUsed() const { return Object::GetDiskUsed() + 63; }
std::int32_t Light::GetMemoryUsed() const { return MemoryAs<Light>(); }

std::unique_ptr<StringTree> Light::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Light>(*this);
    char attenuation[160];
    // Very large values can exceed the buffer, as %f writes up to 39 digits before the point;
    // snprintf then cuts the text short and still terminates it.
    std::snprintf(attenuation, sizeof attenuation, "constant: %f, linear: %f, quadratic: %f", constant, linear,
                  quadratic);
    return DumpKind<Object>(*this, TYPE, GetName(),
                            {FormatStringAt(m_lightType, kLightTypes, "type ="), FormatBool("light on =", on),
                             FormatFloat("intensity =", intensity), FormatColorRGB("ambient =", ambient),
                             FormatColorRGB("diffuse =", diffuse), FormatColorRGB("specular =", specular),
                             FormatString("attenuation =", attenuation), FormatBool("attenuate enabled =", attenuate),
                             FormatBool("specular after texture =", specularAfterTexture)});
}

void Light::DumpAimTarget(StringTree& tree, int line, const LightAim& aim) const
{
    if (m_lightType != TARGET) return;
    tree.SetString(line, FormatInt("view axis =", aim.viewAxis));
    tree.SetString(line + 1, FormatBool("view flip =", aim.viewFlip));
    tree.SetString(line + 2, FormatBool("inherit target's up vector=", aim.inheritUp));
}

// ---------------------------------------------------------------- AmbientLight

std::int32_t AmbientLight::GetMemoryUsed() const { return MemoryAs<AmbientLight>(); }

std::unique_ptr<StringTree> AmbientLight::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<AmbientLight>(*this);
    return DumpKind<Light>(*this, TYPE, GetName(), {});
}

// ---------------------------------------------------------------- DirectionalLight

DirectionalLight::DirectionalLight() { AddParam(PARAM_ROLL, &m_aim.roll); }

void DirectionalLight::Load(Stream& stream, StreamLink& link)
{
    Light::Load(stream, link);
    // The view axis is a number from 0 to 2, so it must not go through ReadFlag, which would turn
    // 2 into 1.
    stream.Read(m_aim.direction);
    stream.Read(m_aim.viewAxis);
    stream.Read(m_aim.viewFlip);
    stream.Read(m_aim.inheritUp);
}

void DirectionalLight::Save(Stream& stream) const
{
    Light::Save(stream);
    stream.Write(m_aim.direction);
    stream.Write(m_aim.viewAxis);
    stream.Write(m_aim.viewFlip);
    stream.Write(m_aim.inheritUp);
}

// 12 bytes of direction and three single bytes; roll and location are not streamed.
std::int32_t DirectionalLight::GetDiskUsed() const { return Light::GetDiskUsed() + 15; }
std::int32_t DirectionalLight::GetMemoryUsed() const { return MemoryAs<DirectionalLight>(); }

std::unique_ptr<StringTree> DirectionalLight::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<DirectionalLight>(*this);
    auto tree = DumpKind<Light>(*this, TYPE, GetName(), {FormatVector3("direction =", m_aim.direction)});
    // Strings 0 and 1 are the label and the direction, so the target lines start at 2.
    DumpAimTarget(*tree, 2, m_aim);
    return tree;
}

// Model space: the direction turned back by the world rotation.
void DirectionalLight::AccumulateDiffuse(const Matrix3& rotation, const Vector3&, float, std::int32_t count,
                                         const Vector3*, const Vector3* normals, const std::uint8_t* flags,
                                         ColorRGB* colors) const
{
    // Turning the light once into model space saves turning every normal into world space; the
    // transpose is the inverse of a rotation. Position and scale do not matter to a direction.
    const Vector3 dir = rotation.TransposeTimes(m_aim.direction);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!flags[i]) continue;
        const float d = dir.Dot(normals[i]);
        // The direction runs away from the light, so a negative dot product means the surface
        // faces it. A unit direction (0, 0, -1) on normal (0, 0, 1) gives d = -1 and adds diffuse
        // times intensity. The sum goes onto what colors already holds, so the caller sets the
        // starting values.
        if (d < 0.0f) colors[i] += diffuse * (-d * intensity);
    }
}

void DirectionalLight::AccumulateSpecular(const Matrix3& rotation, const Vector3&, float, std::int32_t count,
                                          const Vector3* vertices, const Vector3* normals, const std::uint8_t* flags,
                                          const Vector3& eye, ColorRGB* colors) const
{
    const Vector3 dir = rotation.TransposeTimes(m_aim.direction);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!flags[i]) continue;
        // The light's direction mirrored at the surface; the normal must be of unit length for
        // this to hold.
        const Vector3 f = dir - normals[i] * (2.0f * normals[i].Dot(dir));
        const Vector3 e = eye - vertices[i];
        const float c = f.Dot(e);
        // For a unit direction this is the squared cosine between reflection and eye, found
        // without a square root: f = (0, 0, 1) and e = (0, 3, 4) give 16 / 25 = 0.64. A positive c
        // also rules out a zero e, so the division is defined.
        if (c > 0.0f) colors[i] += specular * (c * c / e.SquaredLength() * intensity);
    }
}

// ---------------------------------------------------------------- PointLight

void PointLight::Load(Stream& stream, StreamLink& link)
{
    Light::Load(stream, link);
    stream.Read(location);
}

void PointLight::Save(Stream& stream) const
{
    Light::Save(stream);
    stream.Write(location);
}

std::int32_t PointLight::GetDiskUsed() const { return Light::GetDiskUsed() + 12; }
std::int32_t PointLight::GetMemoryUsed() const { return MemoryAs<PointLight>(); }

std::unique_ptr<StringTree> PointLight::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<PointLight>(*this);
    return DumpKind<Light>(*this, TYPE, GetName(), {FormatVector3("location =", location)});
}

namespace {
// The light's location in the geometry's model space: (1/s) R^T (location - T).
Vector3 ToModel(const Vector3& location, const Matrix3& rotation, const Vector3& translation, float scale)
{
    // Undoes the geometry's transform in reverse order: translation, rotation, scale. With no
    // rotation, location (10, 0, 0), translation (4, 0, 0) and scale 2 give (3, 0, 0). The scale
    // must not be 0.
    return rotation.TransposeTimes(location - translation) / scale;
}
}  // namespace

void PointLight::AccumulateDiffuse(const Matrix3& rotation, const Vector3& translation, float scale,
                                   std::int32_t count, const Vector3* vertices, const Vector3* normals,
                                   const std::uint8_t* flags, ColorRGB* colors) const
{
    const Vector3 light = ToModel(location, rotation, translation, scale);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!flags[i]) continue;
        const Vector3 l = light - vertices[i];
        const float d = normals[i].Dot(l);
        // Dividing by the length gives the cosine for a unit normal: l = (3, 0, 4) and normal (0,
        // 0, 1) give 4 / 5 = 0.8. With d above 0, l cannot be zero.
        if (d > 0.0f) colors[i] += diffuse * (d / l.Length() * intensity);
    }
}

void PointLight::AccumulateSpecular(const Matrix3& rotation, const Vector3& translation, float scale,
                                    std::int32_t count, const Vector3* vertices, const Vector3* normals,
                                    const std::uint8_t* flags, const Vector3& eye, ColorRGB* colors) const
{
    const Vector3 light = ToModel(location, rotation, translation, scale);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!flags[i]) continue;
        const Vector3 l = light - vertices[i];
        // Here l points towards the light, so the mirror formula has the opposite sign to the
        // directional one: l = (3, 0, 4) on normal (0, 0, 1) gives f = (-3, 0, 4).
        const Vector3 f = normals[i] * (2.0f * normals[i].Dot(l)) - l;
        const Vector3 e = eye - vertices[i];
        const float c = f.Dot(e);
        // The plain cosine, not its square as in the directional light; one root covers both
        // lengths. An eye vector equal to f = (-3, 0, 4) gives 25 / 25 = 1, the full highlight.
        if (c > 0.0f) colors[i] += specular * (c / std::sqrt(e.SquaredLength() * f.SquaredLength()) * intensity);
    }
}

// ---------------------------------------------------------------- SpotLight

SpotLight::SpotLight()
{
    AddParam(PARAM_ROLL, &m_aim.roll);
    AddParam(PARAM_ANGLE, &angle);
    AddParam(PARAM_EXPONENT, &exponent);
}

void SpotLight::Load(Stream& stream, StreamLink& link)
{
    PointLight::Load(stream, link);
    // Angle and exponent sit between the direction and the three aim bytes, so this block differs
    // from DirectionalLight's and cannot share its reads.
    stream.Read(m_aim.direction);
    stream.Read(angle);
    stream.Read(exponent);
    stream.Read(m_aim.viewAxis);
    stream.Read(m_aim.viewFlip);
    stream.Read(m_aim.inheritUp);
}

void SpotLight::Save(Stream& stream) const
{
    PointLight::Save(stream);
    stream.Write(m_aim.direction);
    stream.Write(angle);
    stream.Write(exponent);
    stream.Write(m_aim.viewAxis);
    stream.Write(m_aim.viewFlip);
    stream.Write(m_aim.inheritUp);
}

// 12 bytes of direction, two floats and three single bytes, on top of PointLight's location.
std::int32_t SpotLight::GetDiskUsed() const { return PointLight::GetDiskUsed() + 23; }
std::int32_t SpotLight::GetMemoryUsed() const { return MemoryAs<SpotLight>(); }

std::unique_ptr<StringTree> SpotLight::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<SpotLight>(*this);
    auto tree = DumpKind<PointLight>(*this, TYPE, GetName(),
                                     {FormatVector3("direction =", m_aim.direction), FormatFloat("angle =", angle),
                                      FormatFloat("exponent =", exponent)});
    // The label and three lines fill 0 to 3, so the target lines start at 4.
    DumpAimTarget(*tree, 4, m_aim);
    return tree;
}

}  // namespace Vesk
