#pragma once
// The viewer: a view frustum, a viewport, a world frame and the world culling planes derived from
// them. A FREE camera takes its whole frame from its camera node; a TARGET camera takes only its
// location from there and looks at the point its camera target node supplies.
//
// Every setter stores its values and then runs the matching hook through the table, so a camera
// kind that maps them onto a graphics API (the OpenGL camera) sees each change.

#include "engine/core/Object.h"
#include "foundation/BoundingSphere.h"
#include "foundation/Matrix3.h"
#include "foundation/Matrix4.h"
#include "foundation/Plane.h"
#include "foundation/Vector3.h"

#include <cstdint>

namespace Vesk {

class Camera : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum CameraType : std::int32_t { FREE = 0, TARGET = 1 };

    static constexpr std::int32_t PARAM_FOV = 1224;
    static constexpr std::int32_t PARAM_TARGET_DISTANCE = 1225;
    static constexpr std::int32_t PARAM_FAR = 1226;
    static constexpr std::int32_t PARAM_NEAR = 1227;
    static constexpr std::int32_t PARAM_ORTHOGRAPHIC = 1228;
    static constexpr std::int32_t PARAM_ROLL = 1229;

    // Planes 0-5 are the frustum's; the rest are pushed by portal traversal.
    static constexpr std::int32_t FRUSTUM_PLANES = 6;
    static constexpr std::int32_t MAX_PLANES = 32;
    enum PlaneIndex : std::int32_t { LEFT = 0, RIGHT, BOTTOM, TOP, FAR, NEAR };

    Camera();

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // Controllers, then the frustum, viewport and frame hooks.
    virtual void Update(float time);
    virtual void OnResize(std::int32_t width, std::int32_t height);
    // Recomputes the side-plane coefficients.
    virtual void OnFrustumChange();
    virtual void OnViewPortChange();
    // Recomputes the six frustum planes.
    virtual void OnFrameChange();

    void SetFrustum(float nearPlane, float farPlane, float left, float right, float top, float bottom);
    // From a field of view in degrees; the FOV member is left as it is.
    void SetFrustumFromFov(float fovDegrees, float aspect, float nearPlane, float farPlane);
    void SetFrustumNear(float nearPlane);
    void SetFrustumFar(float farPlane);
    void GetFrustum(float& nearPlane, float& farPlane, float& left, float& right, float& top, float& bottom) const;
    void SetViewPort(float left, float right, float top, float bottom);
    void GetViewPort(float& left, float& right, float& top, float& bottom) const;

    void SetLocation(const Vector3& location);
    void SetAxes(const Vector3& left, const Vector3& up, const Vector3& direction);
    void SetFrame(const Vector3& location, const Vector3& left, const Vector3& up, const Vector3& direction);
    // Left, up and direction are the matrix's columns.
    void SetAxesFromMatrix(const Matrix3& axes);
    void SetFrameFromAxes(const Vector3& location, const Matrix3& axes);
    // The camera node's offset world matrix: the location, and for a FREE camera the axes (the
    // direction is the negated third column); a TARGET camera aims at its target point.
    void SetFrameFromMatrix(const Matrix4& world);
    // The target node's world matrix: the target point and the up vector; a TARGET camera aims.
    void SetTargetFromMatrix(const Matrix4& world);
    void AimAtTarget();
    void UpdateTargetDistance();

    // Pushing onto 32 planes and popping one of the six frustum planes do nothing.
    void PushPlane(const Plane& plane);
    void PopPlane();
    // True when the sphere lies wholly outside an active plane; clears the bits of the planes it
    // lies wholly inside, which the caller restores between traversals.
    bool CullSphere(const BoundingSphere& sphere);
    bool CullPolygon(std::int32_t count, const Vector3* vertices, bool ignoreNearPlane) const;
    // Squared cosine of the angle between the direction and the farthest corner ray.
    float MaxCosSqrFrustumAngle() const;
    // False, outputs untouched, when the pixel lies outside the viewport.
    bool GetPickRay(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Vector3& origin,
                    Vector3& direction) const;

    // The model-view matrix the scene is drawn with (row-major): the camera basis, the roll about
    // the view line and, for a TARGET camera, the turn to its view axis.
    Matrix4 BuildViewMatrix() const;

    const Vector3& GetLocation() const { return m_location; }
    const Vector3& GetLeft() const { return m_left; }
    const Vector3& GetUp() const { return m_up; }
    const Vector3& GetDirection() const { return m_direction; }
    const Vector3& GetTargetPoint() const { return m_targetPoint; }
    std::int32_t GetCameraType() const { return m_cameraType; }
    void SetCameraType(std::int32_t type) { m_cameraType = type; }
    float GetFov() const { return m_fov; }
    void SetFov(float degrees) { m_fov = degrees; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    float GetTargetDistance() const { return m_targetDistance; }
    void SetTargetDistance(float distance) { m_targetDistance = distance; }
    bool IsOrthographic() const { return m_orthographic != 0; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic ? 1 : 0; }
    float GetRoll() const { return m_roll; }
    void SetRoll(float degrees) { m_roll = degrees; }
    std::uint8_t GetViewAxis() const { return m_viewAxis; }
    void SetViewAxis(std::uint8_t axis) { m_viewAxis = axis; }
    bool GetViewFlip() const { return m_viewFlip != 0; }
    void SetViewFlip(bool flip) { m_viewFlip = flip ? 1 : 0; }
    bool GetInheritTargetUp() const { return m_inheritUp != 0; }
    void SetInheritTargetUp(bool inherit) { m_inheritUp = inherit ? 1 : 0; }

    std::uint32_t GetPlaneState() const { return m_planeState; }
    void SetPlaneState(std::uint32_t state) { m_planeState = state; }
    std::int32_t GetPlaneQuantity() const { return m_planeQuantity; }
    const Plane& GetWorldPlane(std::int32_t i) const { return m_planes[i]; }
    const float* GetSideCoefficients() const { return m_coefficients; }

protected:
    ~Camera() override;

private:
    void ComputeSideCoefficients();
    void ComputeFrustumPlanes();

    float m_frustumLeft = -0.5f, m_frustumRight = 0.5f, m_frustumTop = 0.5f, m_frustumBottom = -0.5f;
    float m_portLeft = 0.0f, m_portRight = 1.0f, m_portTop = 1.0f, m_portBottom = 0.0f;
    Vector3 m_location;
    Vector3 m_left = Vector3::UnitX();
    Vector3 m_up = Vector3::UnitY();
    Vector3 m_direction = Vector3::UnitZ();  // never normalised
    float m_coefficients[8] = {};            // left, right, bottom, top: two each
    std::uint8_t m_viewAxis = 2;
    std::uint8_t m_viewFlip = 0;
    std::uint8_t m_inheritUp = 0;
    std::uint32_t m_planeState = 0xFFFFFFFFu;
    std::int32_t m_planeQuantity = FRUSTUM_PLANES;
    Plane m_planes[MAX_PLANES];
    std::int32_t m_cameraType = FREE;
    Vector3 m_targetPoint;  // the location until a target node sets it
    float m_near = 1.0f;
    float m_far = 2.0f;
    float m_fov = 3.1415927f;  // degrees: the number pi, as stored scenes expect
    float m_targetDistance = 10.0f;
    std::uint8_t m_orthographic = 0;
    float m_roll = 0.0f;
};

// A rotation by an angle in degrees about an axis, through the unit-quaternion formula: a zero
// axis gives the identity. Shared by the camera's view and the lights' aiming.
Matrix3 RotationDegrees(const Vector3& axis, float degrees);

}  // namespace Vesk
