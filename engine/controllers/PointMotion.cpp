/*
 * Applies linear and angular rates to a transform and to vertex and normal arrays, and streams
 * those rates. Both moves add to what the object already holds and keep no start pose, so two
 * calls with the same t move it twice. The four per-point arrays are parallel and share one
 * length, which Reallocate sets and the loops and the stream rely on.
 */
#include "engine/controllers/PointMotion.h"

#include "engine/core/Stream.h"
#include "engine/geometry/Geometry.h"
#include "foundation/Matrix3.h"
#include "foundation/Quaternion.h"

namespace Vesk {

void PointMotion::Reallocate(std::int32_t n)
{
    *this = PointMotion{};
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    linearSpeeds.assign(count, 0.0f);
    angularSpeeds.assign(count, 0.0f);
    linearAxes.assign(count, Vector3::UnitZ());
    angularAxes.assign(count, Vector3::UnitZ());
}

void PointMotion::MoveSystem(Spatial& system, float t) const
{
    // The axis is used at its own length, so an axis of length 2 doubles the speed.
    system.LocalTranslate() += (t * systemLinearSpeed) * systemLinearAxis;
    const Matrix3 turn = Matrix3::FromAxisAngle(systemAngularAxis, t * systemAngularSpeed);
    system.LocalRotate() = Quaternion::FromRotationMatrix(turn * system.LocalRotate().ToRotationMatrix());
}

void PointMotion::MovePoints(Geometry& points, std::int32_t active, float t) const
{
    SmartVector3fDataContainer* vertices = points.GetVertices();
    SmartVector3fDataContainer* normals = points.GetNormalContainer();
    const bool turnNormals = normals && !normals->IsEmpty();
    // The caller's active count may exceed the rates held; the smaller one keeps k inside the
    // arrays.
    const std::int32_t n = std::min(active, GetPointCount());
    for (std::int32_t i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (vertices && vertices->Contains(i)) (*vertices)[i] += (t * linearSpeeds[k]) * linearAxes[k];
        if (!turnNormals || !normals->Contains(i)) continue;
        const Vector3 turned = Matrix3::FromAxisAngle(angularAxes[k], t * angularSpeeds[k]) * (*normals)[i];
        // Scaling back to unit length stops rounding from building up over many updates. A length
        // too small to divide by gives the zero vector.
        const float length = turned.Length();
        (*normals)[i] = length > 1.1920929e-7f ? turned * (1.0f / length) : Vector3();
    }
}

void PointMotion::ReadSystem(Stream& stream)
{
    stream.Read(systemLinearSpeed);
    stream.Read(systemAngularSpeed);
    stream.Read(systemLinearAxis);
    stream.Read(systemAngularAxis);
}

void PointMotion::WriteSystem(Stream& stream) const
{
    stream.Write(systemLinearSpeed);
    stream.Write(systemAngularSpeed);
    stream.Write(systemLinearAxis);
    stream.Write(systemAngularAxis);
}

void PointMotion::ReadPoints(Stream& stream, std::size_t bytesPerPoint)
{
    std::int32_t n = 0;
    stream.ReadCount(n, bytesPerPoint);
    // Reallocate resets the whole struct, so the system values that ReadSystem has just read are
    // kept in a copy and put back.
    const PointMotion system = *this;
    Reallocate(n);
    systemLinearSpeed = system.systemLinearSpeed;
    systemAngularSpeed = system.systemAngularSpeed;
    systemLinearAxis = system.systemLinearAxis;
    systemAngularAxis = system.systemAngularAxis;
    // Each array is stored whole, one after another, not point by point.
    for (float& v : linearSpeeds) stream.Read(v);
    for (float& v : angularSpeeds) stream.Read(v);
    for (Vector3& v : linearAxes) stream.Read(v);
    for (Vector3& v : angularAxes) stream.Read(v);
}

// The count is the length of the arrays held, which is what the reader gets back.
void PointMotion::WritePoints(Stream& stream) const
{
    stream.Write(GetPointCount());
    for (float v : linearSpeeds) stream.Write(v);
    for (float v : angularSpeeds) stream.Write(v);
    for (const Vector3& v : linearAxes) stream.Write(v);
    for (const Vector3& v : angularAxes) stream.Write(v);
}

}  // namespace Vesk
