/*
 * Keeps a camera's frame, frustum and viewport, and derives from them clip planes, pick rays and a
 * view matrix. Setters store values and then call a hook: the frustum hook refreshes the side
 * coefficients, and the frame hook combines those with the axes and location into planes. A
 * frustum change therefore reaches the planes at the next frame change or Update. Plane normals
 * point into the view, so the culling tests read a negative distance as outside.
 */
#include "engine/core/Camera.h"

#include "engine/core/Controller.h"
#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "foundation/MathConstants.h"
#include "foundation/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vesk {

constinit const TypeRecord Camera::TYPE("Camera", &Object::TYPE);

Matrix3 RotationDegrees(const Vector3& axis, float degrees)
{
    return Quaternion::FromAxisAngle(axis, static_cast<float>(degrees * Math::DegToRad)).ToRotationMatrix();
}

Camera::Camera()
{
    // The parameters get the members' addresses, so a write through them passes by the setters and
    // their hooks.
    AddParam(PARAM_FOV, &m_fov);
    AddParam(PARAM_TARGET_DISTANCE, &m_targetDistance);
    AddParam(PARAM_FAR, &m_far);
    AddParam(PARAM_NEAR, &m_near);
    AddParam(PARAM_ORTHOGRAPHIC, &m_orthographic);
    AddParam(PARAM_ROLL, &m_roll);
    // The camera's own computations, not an override's: the object is not complete yet.
    ComputeSideCoefficients();
    // The planes are built from the side coefficients, so those must be computed first.
    ComputeFrustumPlanes();
}

Camera::~Camera() = default;

// ---------------------------------------------------------------- hooks

void Camera::Update(float time)
{
    // Controllers run first, so that the hooks see this frame's values. The frustum hook comes
    // before the frame hook, because the planes use its coefficients.
    UpdateControllers(*this, time);
    OnFrustumChange();
    OnViewPortChange();
    OnFrameChange();
}

void Camera::OnResize(std::int32_t, std::int32_t) {}
void Camera::OnFrustumChange() { ComputeSideCoefficients(); }
void Camera::OnViewPortChange() {}
void Camera::OnFrameChange() { ComputeFrustumPlanes(); }

// Stores each side plane's unit normal as two factors, one for the side axis and one for the
// direction, so turning or moving the camera needs no square root. With near 1 and a left extent
// of -1 the pair is (0.707, 0.707); a right extent of 1 gives (-0.707, 0.707).
void Camera::ComputeSideCoefficients()
{
    const float n2 = m_near * m_near;
    // (near, -extent) / length for the left and bottom planes, negated for right and top.
    auto side = [&](int i, float extent, float sign) {
        // Near and the extent must not both be 0, or there is no length to divide by.
        const float a = 1.0f / std::sqrt(n2 + extent * extent);
        m_coefficients[2 * i] = sign * m_near * a;
        m_coefficients[2 * i + 1] = -sign * extent * a;
    };
    side(0, m_frustumLeft, 1.0f);
    side(1, m_frustumRight, -1.0f);
    side(2, m_frustumBottom, 1.0f);
    side(3, m_frustumTop, -1.0f);
}

void Camera::ComputeFrustumPlanes()
{
    const float* c = m_coefficients;
    const Vector3 sideNormals[4] = {
        m_left * c[0] + m_direction * c[1],
        m_left * c[2] + m_direction * c[3],
        m_up * c[4] + m_direction * c[5],
        m_up * c[6] + m_direction * c[7],
    };
    // The side planes all pass through the camera location, so the normal's dot product with it is
    // the plane constant.
    for (int i = 0; i < 4; ++i) m_planes[i] = Plane(sideNormals[i], sideNormals[i].Dot(m_location));
    const float d = m_direction.Dot(m_location);
    // The far normal looks back at the camera, so both constants are negated. From the origin with
    // near 1 and far 100, a point at depth 5 is 4 inside the near plane and 95 inside the far one.
    m_planes[FAR] = Plane(-m_direction, -(d + m_far));
    m_planes[NEAR] = Plane(m_direction, d + m_near);
}

// ---------------------------------------------------------------- frustum, viewport, frame

void Camera::SetFrustum(float nearPlane, float farPlane, float left, float right, float top, float bottom)
{
    m_near = nearPlane;
    m_far = farPlane;
    m_frustumLeft = left;
    m_frustumRight = right;
    m_frustumTop = top;
    m_frustumBottom = bottom;
    OnFrustumChange();
}

void Camera::SetFrustumFromFov(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    // The angle is the full vertical one, and the extents are measured on the near plane. With 90
    // degrees, aspect 1.5 and near 2, top is 2 and right is 3.
    const float top = nearPlane * std::tan(static_cast<float>(fovDegrees * Math::DegToRad) * 0.5f);
    const float right = top * aspect;
    SetFrustum(nearPlane, farPlane, -right, right, top, -top);
}

void Camera::SetFrustumNear(float nearPlane)
{
    // The extents stay as they are, so moving the near plane alone changes the view angle: with
    // top at 1, going from near 1 to near 2 narrows the upper half angle from 45 to about 26.6
    // degrees.
    m_near = nearPlane;
    OnFrustumChange();
}

void Camera::SetFrustumFar(float farPlane)
{
    // No side coefficient depends on the far distance; the far plane picks it up when the planes
    // are next rebuilt.
    m_far = farPlane;
    OnFrustumChange();
}

void Camera::GetFrustum(float& nearPlane, float& farPlane, float& left, float& right, float& top,
                        float& bottom) const
{
    nearPlane = m_near;
    farPlane = m_far;
    left = m_frustumLeft;
    right = m_frustumRight;
    top = m_frustumTop;
    bottom = m_frustumBottom;
}

void Camera::SetViewPort(float left, float right, float top, float bottom)
{
    m_portLeft = left;
    m_portRight = right;
    m_portTop = top;
    m_portBottom = bottom;
    OnViewPortChange();
}

void Camera::GetViewPort(float& left, float& right, float& top, float& bottom) const
{
    left = m_portLeft;
    right = m_portRight;
    top = m_portTop;
    bottom = m_portBottom;
}

void Camera::SetLocation(const Vector3& location)
{
    m_location = location;
    OnFrameChange();
}

void Camera::SetAxes(const Vector3& left, const Vector3& up, const Vector3& direction)
{
    // The axes are stored as given. They should be perpendicular and of unit length, because the
    // plane distances are compared with sphere radii.
    m_left = left;
    m_up = up;
    m_direction = direction;
    OnFrameChange();
}

void Camera::SetFrame(const Vector3& location, const Vector3& left, const Vector3& up, const Vector3& direction)
{
    // Stored without a hook call of its own, so the planes are rebuilt once, with the new location
    // and axes together.
    m_location = location;
    SetAxes(left, up, direction);
}

void Camera::SetAxesFromMatrix(const Matrix3& axes) { SetAxes(axes.GetColumn(0), axes.GetColumn(1), axes.GetColumn(2)); }

void Camera::SetFrameFromAxes(const Vector3& location, const Matrix3& axes)
{
    m_location = location;
    SetAxesFromMatrix(axes);
}

void Camera::SetFrameFromMatrix(const Matrix4& world)
{
    m_location = world.GetTranslation();
    if (m_cameraType == FREE) {
        const Matrix3 axes = world.GetUpper3x3();
        m_left = axes.GetColumn(0);
        m_up = axes.GetColumn(1);
        // A free camera looks along the negative third column of its matrix.
        m_direction = -axes.GetColumn(2);
    } else {
        // An aimed camera takes only its position from the matrix. BuildViewMatrix normalises this
        // direction itself and works out the side axis from it and the up vector.
        m_direction = m_targetPoint - m_location;
    }
    OnFrameChange();
}

void Camera::SetTargetFromMatrix(const Matrix4& world)
{
    m_targetPoint = world.GetTranslation();
    // The up vector comes from the target's third column when it is inherited, else from world Z.
    m_up = m_inheritUp ? world.GetUpper3x3().GetColumn(2) : Vector3::UnitZ();
    m_left = Vector3(-1.0f, 0.0f, 0.0f);
    if (m_cameraType != TARGET) return;  // a FREE camera's next frame update overwrites both
    // The frame setter computes the same difference, so camera and target may be moved in either
    // order.
    AimAtTarget();
    UpdateTargetDistance();
    OnFrameChange();
}

void Camera::AimAtTarget() { m_direction = m_targetPoint - m_location; }
void Camera::UpdateTargetDistance() { m_targetDistance = (m_targetPoint - m_location).Length(); }

// ---------------------------------------------------------------- culling and picking

void Camera::PushPlane(const Plane& plane)
{
    // When the array is full the new plane is dropped and the count stays.
    if (m_planeQuantity < MAX_PLANES) m_planes[m_planeQuantity++] = plane;
}

void Camera::PopPlane()
{
    // The frustum's own planes at the front of the array cannot be popped.
    if (m_planeQuantity > FRUSTUM_PLANES) --m_planeQuantity;
}

// Returns true when the sphere lies wholly behind one active plane. The loop starts at the plane
// pushed last. Cleared state bits stay cleared after the return, which suits testing spheres
// nested in this one; the caller has to restore the state before it tests an unrelated sphere.
bool Camera::CullSphere(const BoundingSphere& sphere)
{
    for (std::int32_t i = m_planeQuantity - 1; i >= 0; --i) {
        const std::uint32_t bit = 1u << i;
        if (!(m_planeState & bit)) continue;
        const float d = m_planes[i].DistanceTo(sphere.center);
        // For radius 2, a distance of -2 or less culls, 2 or more drops the plane from later
        // tests, and a value in between leaves the plane active.
        if (d <= -sphere.radius) return true;
        if (d >= sphere.radius) m_planeState &= ~bit;  // wholly inside: later tests skip it
    }
    return false;
}

// Culls only when all vertices lie behind the same plane, so a polygon that passes outside a
// corner of the frustum can be kept. It tests each plane whatever the state bits say.
bool Camera::CullPolygon(std::int32_t count, const Vector3* vertices, bool ignoreNearPlane) const
{
    for (std::int32_t i = m_planeQuantity - 1; i >= 0; --i) {
        if (ignoreNearPlane && i == NEAR) continue;
        bool outside = true;
        // A vertex exactly on a plane counts as inside. With a count of 0 nothing clears the flag,
        // so an empty polygon is culled.
        for (std::int32_t v = 0; v < count && outside; ++v) outside = m_planes[i].DistanceTo(vertices[v]) < 0.0f;
        if (outside) return true;
    }
    return false;
}

// Gives the squared cosine of the angle between the view direction and the farthest frustum
// corner, with no square root. Near 1 with extents of 1 both ways gives 1/3, about 54.7 degrees.
// The larger extent of each pair covers an off-centre frustum.
float Camera::MaxCosSqrFrustumAngle() const
{
    const float n2 = m_near * m_near;
    const float x = std::max(std::fabs(m_frustumLeft), std::fabs(m_frustumRight));
    const float y = std::max(std::fabs(m_frustumTop), std::fabs(m_frustumBottom));
    return n2 / (n2 + x * x + y * y);
}

bool Camera::GetPickRay(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Vector3& origin,
                        Vector3& direction) const
{
    // The fraction falls as x grows, because it is applied along the left axis: in a width of 640,
    // x = 0 gives 0.998 and x = 639 gives 0. Width and height must not be 0.
    const float px = static_cast<float>(width - 1 - x) / static_cast<float>(width);
    // A pixel outside the viewport returns false and leaves both outputs untouched.
    if (px < m_portLeft || px > m_portRight) return false;
    const float py = static_cast<float>(height - 1 - y) / static_cast<float>(height);
    if (py < m_portBottom || py > m_portTop) return false;
    // The fractions pick a point between the frustum extents on the near plane; the ray runs from
    // the camera location through that point.
    const float vx = (1.0f - px) * m_frustumLeft + px * m_frustumRight;
    const float vy = (1.0f - py) * m_frustumBottom + py * m_frustumTop;
    origin = m_location;
    direction = (m_direction * m_near + m_left * vx + m_up * vy).Normalized();
    return true;
}

Matrix4 Camera::BuildViewMatrix() const
{
    // The third basis row points backwards, so what the camera sees has negative depth in view
    // space.
    const Vector3 d = (-m_direction).Normalized();
    const Vector3 u = m_up.Normalized();
    const Vector3 r = u.Cross(d).Normalized();
    // The up vector is rebuilt from the other two axes, so m_up need not be perpendicular to the
    // direction. It must not be parallel to it, because the cross product would then be zero.
    const Vector3 u2 = d.Cross(r).Normalized();
    const Matrix4 basis = Matrix4FromRotation(Matrix3::FromRows(r, u2, d));
    const bool flipped = m_cameraType != FREE && m_viewFlip;
    // The roll turns about the view line in world space, so it has to act before the basis. A
    // flipped view looks the other way, which reverses the sign.
    const Matrix4 roll = Matrix4FromRotation(RotationDegrees(d, flipped ? m_roll : -m_roll));

    Matrix3 turn = Matrix3::Identity();
    if (m_cameraType != FREE) {
        // A view axis outside 0-2 keeps the view along the line to the target.
        switch (m_viewAxis) {
        case 0:
            turn = m_viewFlip ? RotationDegrees({0, -1, 0}, 90) : RotationDegrees({0, 1, 0}, 90);
            break;
        case 1:
            turn = m_viewFlip ? RotationDegrees({0, 0, 1}, 180) * RotationDegrees({-1, 0, 0}, 90)
                              : RotationDegrees({-1, 0, 0}, 90);
            break;
        case 2:
            // Axis 2 already lies along the line to the target, so it needs a turn only when
            // flipped.
            if (m_viewFlip) turn = RotationDegrees({0, 1, 0}, 180);
            break;
        default:
            break;
        }
    }
    // Read from right to left: move the camera to the origin, roll, change to the camera axes,
    // then turn to the chosen view axis.
    return Matrix4FromRotation(turn) * basis * roll * TranslationMatrix4(-m_location);
}

// ---------------------------------------------------------------- stream and dump

void Camera::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    stream.Read(m_near);
    stream.Read(m_far);
    stream.Read(m_frustumLeft);
    stream.Read(m_frustumRight);
    stream.Read(m_frustumTop);
    stream.Read(m_frustumBottom);
    stream.Read(m_portLeft);
    stream.Read(m_portRight);
    stream.Read(m_portTop);
    stream.Read(m_portBottom);
    stream.Read(m_location);
    stream.Read(m_left);
    stream.Read(m_up);
    stream.Read(m_direction);
    // The plane array is fixed: a count it cannot hold rejects the record.
    std::int32_t quantity = 0;
    // The limit is tested before the loop, which would otherwise write past the plane array.
    if (stream.ReadCount(quantity, sizeof(Plane)) && quantity > MAX_PLANES) stream.Fail();
    if (stream.Failed()) return;
    // Load calls no hook: the planes come from the record as stored, and the side coefficients are
    // rebuilt at the next frustum change or Update.
    m_planeQuantity = quantity;
    for (std::int32_t i = 0; i < quantity; ++i) {
        stream.Read(m_planes[i].normal);
        stream.Read(m_planes[i].constant);
    }
    stream.Read(m_cameraType);
    stream.Read(m_fov);
    stream.Read(m_targetDistance);
    stream.Read(m_orthographic);
    stream.Read(m_viewAxis);
    stream.Read(m_viewFlip);
    stream.Read(m_inheritUp);
    // The target point is not part of the record, so it starts at the camera location until a
    // target matrix is set.
    m_targetPoint = m_location;
}

void Camera::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(m_near);
    stream.Write(m_far);
    stream.Write(m_frustumLeft);
    stream.Write(m_frustumRight);
    stream.Write(m_frustumTop);
    stream.Write(m_frustumBottom);
    stream.Write(m_portLeft);
    stream.Write(m_portRight);
    stream.Write(m_portTop);
    stream.Write(m_portBottom);
    stream.Write(m_location);
    stream.Write(m_left);
    stream.Write(m_up);
    stream.Write(m_direction);
    // The count goes ahead of the planes and includes the pushed ones; Load needs it to know how
    // many follow.
    stream.Write(m_planeQuantity);
    for (std::int32_t i = 0; i < m_planeQuantity; ++i) {
        stream.Write(m_planes[i].normal);
        stream.Write(m_planes[i].constant);
    }
    stream.Write(m_cameraType);
    stream.Write(m_fov);
    stream.Write(m_targetDistance);
    stream.Write(m_orthographic);
    stream.Write(m_viewAxis);
    stream.Write(m_viewFlip);
    stream.Write(m_inheritUp);
}

// A plane takes 16 bytes, a normal and a constant, so a camera with 6 planes adds 108 + 96 = 204
// bytes to the base.
std::int32_t Camera::GetDiskUsed() const { return Object::GetDiskUsed() + 108 + 16 * m_planeQuantity; }

std::int32_t Camera::GetMemoryUsed() const { return MemoryAs<Camera>(); }

namespace {
const char* const kCameraTypes[] = {"FREE", "TARGET"};
}

std::unique_ptr<StringTree> Camera::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Camera>(*this);
    const bool target = m_cameraType == TARGET;
    // The tree's size is fixed here, so it has to match the strings set below: 11 for all cameras
    // and 3 more for a target camera.
    auto tree = std::make_unique<StringTree>(target ? 14 : 11, 1, 1, 1);
    char text[256];
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatStringAt(m_cameraType, kCameraTypes, "type ="));
    std::snprintf(text, sizeof text, "n: %f, f:%f, l:%f, r:%f, t:%f, b:%f", m_near, m_far, m_frustumLeft,
                  m_frustumRight, m_frustumTop, m_frustumBottom);
    tree->SetString(2, FormatString("frustum =", text));
    std::snprintf(text, sizeof text, "l: %f, r:%f, t:%f, b:%f", m_portLeft, m_portRight, m_portTop, m_portBottom);
    tree->SetString(3, FormatString("viewport =", text));
    tree->SetString(4, FormatVector3("location =", m_location));
    tree->SetString(5, FormatVector3("left vec =", m_left));
    tree->SetString(6, FormatVector3("up vec =", m_up));
    tree->SetString(7, FormatVector3("direction vec =", m_direction));
    tree->SetString(8, FormatFloat("FOV =", m_fov));
    tree->SetString(9, FormatFloat("target distance =", m_targetDistance));
    tree->SetString(10, FormatBool("ortographics =", m_orthographic));
    if (target) {
        tree->SetString(11, FormatInt("view axis =", m_viewAxis));
        tree->SetString(12, FormatBool("view flip =", m_viewFlip));
        tree->SetString(13, FormatBool("inherit target's up vector=", m_inheritUp));
    }
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

}  // namespace Vesk
