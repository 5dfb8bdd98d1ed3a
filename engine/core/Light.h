#pragma once
// The lights: the abstract Light with its colours, attenuation, intensity and on flag, and its
// kinds ambient, directional, point and spot. A light node places a light; a light target node
// aims a TARGET directional or spot light, which can look along another axis than the line to
// the target (view axis, view flip) and roll about that line.

#include "engine/core/Object.h"
#include "foundation/ColorRGB.h"
#include "foundation/Matrix3.h"
#include "foundation/Matrix4.h"
#include "foundation/Vector3.h"

#include <cstdint>

namespace Vesk {

// The aiming members of the directional and spot kinds.
struct LightAim {
    Vector3 direction;
    std::uint8_t viewAxis = 2;   // 0, 1 or 2: the view axis that looks at the target
    std::uint8_t viewFlip = 0;   // look the other way along it
    std::uint8_t inheritUp = 0;  // up from the target node's z axis instead of (0, 0, 1)
    float roll = 0.0f;           // degrees about the line to the target
};

class Light : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum LightType : std::int32_t { FREE = 0, TARGET = 1 };
    enum LightKind : std::int32_t { AMBIENT = 0, DIRECTIONAL = 1, POINT = 2, SPOT = 3 };

    static constexpr std::int32_t PARAM_AMBIENT = 1124;
    static constexpr std::int32_t PARAM_DIFFUSE = 1125;
    static constexpr std::int32_t PARAM_SPECULAR = 1126;
    static constexpr std::int32_t PARAM_CONSTANT = 1127;
    static constexpr std::int32_t PARAM_LINEAR = 1128;
    static constexpr std::int32_t PARAM_QUADRATIC = 1129;
    static constexpr std::int32_t PARAM_INTENSITY = 1130;
    static constexpr std::int32_t PARAM_ATTENUATE = 1131;
    static constexpr std::int32_t PARAM_ON = 1132;
    static constexpr std::int32_t PARAM_SPECULAR_AFTER_TEXTURE = 1133;

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    virtual std::int32_t GetLightKind() const = 0;
    // The target node's world matrix: its position becomes the target point.
    virtual void UpdateFromTarget(const Matrix4& targetWorld) = 0;
    virtual void AimAtTarget() = 0;
    virtual void UpdateTargetDistance() = 0;
    // The light node's offset world matrix.
    virtual void SetFromMatrix(const Matrix4& world) = 0;
    // Software lighting into a colour per vertex whose flag is non-zero. R, T and s are the lit
    // geometry's world rotation, translation and uniform scale; vertices, normals and the eye
    // point are in its model space.
    virtual void AccumulateDiffuse(const Matrix3& rotation, const Vector3& translation, float scale,
                                   std::int32_t count, const Vector3* vertices, const Vector3* normals,
                                   const std::uint8_t* flags, ColorRGB* colors) const = 0;
    virtual void AccumulateSpecular(const Matrix3& rotation, const Vector3& translation, float scale,
                                    std::int32_t count, const Vector3* vertices, const Vector3* normals,
                                    const std::uint8_t* flags, const Vector3& eye, ColorRGB* colors) const = 0;
    virtual void UpdateControllers(float time);

    std::int32_t GetLightType() const { return m_lightType; }
    void SetLightType(std::int32_t type) { m_lightType = type; }
    const Vector3& GetTargetPoint() const { return m_targetPoint; }
    float GetTargetDistance() const { return m_targetDistance; }

    ColorRGB ambient;
    ColorRGB diffuse;
    ColorRGB specular;
    float constant = 1.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    float intensity = 1.0f;
    std::uint8_t attenuate = 0;
    std::uint8_t on = 1;
    std::uint8_t specularAfterTexture = 0;

protected:
    Light();
    ~Light() override;

    void SetFromMatrixAimed(const Matrix4& world, Vector3& location, LightAim& aim);
    void UpdateFromTargetAimed(const Matrix4& targetWorld, LightAim& aim);
    // The three target lines of a TARGET light's dump, from `line` on; nothing for a FREE one.
    void DumpAimTarget(StringTree& tree, int line, const LightAim& aim) const;

    Vector3 m_targetPoint;  // (0, 0, 0) until a target node sets it
    float m_targetDistance = 0.0f;

private:
    std::int32_t m_lightType = FREE;
};

class AmbientLight : public Light {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    AmbientLight() = default;

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;

    std::int32_t GetLightKind() const override { return AMBIENT; }
    void UpdateFromTarget(const Matrix4&) override {}
    void AimAtTarget() override {}
    void UpdateTargetDistance() override { m_targetDistance = 0.0f; }
    void SetFromMatrix(const Matrix4&) override {}
    void AccumulateDiffuse(const Matrix3&, const Vector3&, float, std::int32_t, const Vector3*, const Vector3*,
                           const std::uint8_t*, ColorRGB*) const override {}
    void AccumulateSpecular(const Matrix3&, const Vector3&, float, std::int32_t, const Vector3*, const Vector3*,
                            const std::uint8_t*, const Vector3&, ColorRGB*) const override {}

protected:
    ~AmbientLight() override = default;
};

class DirectionalLight : public Light {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }
    static constexpr std::int32_t PARAM_ROLL = 1724;

    DirectionalLight();

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    std::int32_t GetLightKind() const override { return DIRECTIONAL; }
    void UpdateFromTarget(const Matrix4& targetWorld) override { UpdateFromTargetAimed(targetWorld, m_aim); }
    void AimAtTarget() override { m_aim.direction = m_targetPoint - location; }
    void UpdateTargetDistance() override { m_targetDistance = (m_targetPoint - location).Length(); }
    void SetFromMatrix(const Matrix4& world) override { SetFromMatrixAimed(world, location, m_aim); }
    void AccumulateDiffuse(const Matrix3& rotation, const Vector3& translation, float scale, std::int32_t count,
                           const Vector3* vertices, const Vector3* normals, const std::uint8_t* flags,
                           ColorRGB* colors) const override;
    void AccumulateSpecular(const Matrix3& rotation, const Vector3& translation, float scale, std::int32_t count,
                            const Vector3* vertices, const Vector3* normals, const std::uint8_t* flags,
                            const Vector3& eye, ColorRGB* colors) const override;

    Vector3& Direction() { return m_aim.direction; }
    const Vector3& Direction() const { return m_aim.direction; }
    LightAim& AimMembers() { return m_aim; }

    Vector3 location;  // set by the light node; neither streamed nor dumped

protected:
    ~DirectionalLight() override = default;

private:
    LightAim m_aim{Vector3::UnitZ()};
};

class PointLight : public Light {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    PointLight() = default;

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    std::int32_t GetLightKind() const override { return POINT; }
    void UpdateFromTarget(const Matrix4&) override {}
    void AimAtTarget() override {}
    void UpdateTargetDistance() override { m_targetDistance = 0.0f; }
    void SetFromMatrix(const Matrix4& world) override { location = world.GetTranslation(); }
    void AccumulateDiffuse(const Matrix3& rotation, const Vector3& translation, float scale, std::int32_t count,
                           const Vector3* vertices, const Vector3* normals, const std::uint8_t* flags,
                           ColorRGB* colors) const override;
    void AccumulateSpecular(const Matrix3& rotation, const Vector3& translation, float scale, std::int32_t count,
                            const Vector3* vertices, const Vector3* normals, const std::uint8_t* flags,
                            const Vector3& eye, ColorRGB* colors) const override;

    Vector3 location;

protected:
    ~PointLight() override = default;
};

// The cone's cut-off angle is in degrees, as every angle member of the engine, and goes to
// OpenGL's spot cut-off unchanged.
class SpotLight : public PointLight {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }
    static constexpr std::int32_t PARAM_ROLL = 1774;
    static constexpr std::int32_t PARAM_ANGLE = 1775;
    static constexpr std::int32_t PARAM_EXPONENT = 1776;

    SpotLight();

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    std::int32_t GetLightKind() const override { return SPOT; }
    void UpdateFromTarget(const Matrix4& targetWorld) override { UpdateFromTargetAimed(targetWorld, m_aim); }
    void AimAtTarget() override { m_aim.direction = m_targetPoint - location; }
    void UpdateTargetDistance() override { m_targetDistance = (m_targetPoint - location).Length(); }
    void SetFromMatrix(const Matrix4& world) override { SetFromMatrixAimed(world, location, m_aim); }
    void AccumulateDiffuse(const Matrix3&, const Vector3&, float, std::int32_t, const Vector3*, const Vector3*,
                           const std::uint8_t*, ColorRGB*) const override {}
    void AccumulateSpecular(const Matrix3&, const Vector3&, float, std::int32_t, const Vector3*, const Vector3*,
                            const std::uint8_t*, const Vector3&, ColorRGB*) const override {}

    void SetAngle(float degrees) { angle = degrees; }
    Vector3& Direction() { return m_aim.direction; }
    const Vector3& Direction() const { return m_aim.direction; }
    LightAim& AimMembers() { return m_aim; }

    float angle = 90.0f;     // degrees
    float exponent = 0.0f;   // fall-off as a fraction; OpenGL gets it times 128

protected:
    ~SpotLight() override = default;

private:
    LightAim m_aim{Vector3(0.0f, 0.0f, -1.0f)};
};

}  // namespace Vesk
