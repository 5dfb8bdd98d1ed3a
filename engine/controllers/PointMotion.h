#pragma once
// The motion the point and particle controllers share: the whole set moves along one axis and
// turns about another, and each point moves along its own axis while its normal spins about its
// own. Every step adds the control time times a rate.

#include "foundation/Vector3.h"

#include <cstdint>
#include <vector>

namespace Vesk {

class Geometry;
class Spatial;
class Stream;

struct PointMotion {
    float systemLinearSpeed = 0.0f;
    float systemAngularSpeed = 0.0f;
    Vector3 systemLinearAxis = Vector3::UnitZ();
    Vector3 systemAngularAxis = Vector3::UnitZ();
    std::vector<float> linearSpeeds, angularSpeeds;
    std::vector<Vector3> linearAxes, angularAxes;

    static constexpr std::size_t kPointBytes = 32;  // per point in the stream

    std::int32_t GetPointCount() const { return static_cast<std::int32_t>(linearSpeeds.size()); }
    // The system rates and axes back to their defaults, and n points at theirs.
    void Reallocate(std::int32_t n);
    // The local translation along the system axis, the rotation turned on the parent side.
    void MoveSystem(Spatial& system, float t) const;
    // The first `active` points (as many as the rates and the containers hold).
    void MovePoints(Geometry& points, std::int32_t active, float t) const;

    void ReadSystem(Stream& stream);
    void WriteSystem(Stream& stream) const;
    // Reads the count, reallocates (keeping the system rates read), then the four point arrays.
    void ReadPoints(Stream& stream, std::size_t bytesPerPoint);
    void WritePoints(Stream& stream) const;
};

}  // namespace Vesk
