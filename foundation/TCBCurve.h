#pragma once
// A Kochanek-Bartels (tension, continuity, bias) spline through keyed points: one cubic segment
// between each pair of neighbouring keys, with tangents from the keys' three parameters. The key
// before the first and the one after the last are the end keys themselves.

#include "foundation/Vector3.h"

#include <cstdint>
#include <vector>

namespace Vesk {

class TCBCurve {
public:
    struct Key {
        float time = 0.0f;
        Vector3 point;
        float tension = 0.0f, continuity = 0.0f, bias = 0.0f;
    };

    // At least two keys in increasing time order make a curve; fewer give one without segments.
    explicit TCBCurve(std::vector<Key> keys);

    // The position at time t: the first key's at or before its time, the last key's at or after.
    Vector3 GetPosition(float t) const;
    const std::vector<Key>& GetKeys() const { return m_keys; }
    std::int32_t GetSegmentCount() const { return static_cast<std::int32_t>(m_segments.size()); }

private:
    // P + T0 u + A2 u^2 + A3 u^3 over u = (t - start) / length.
    struct Segment {
        Vector3 p, t0, a2, a3;
    };
    Vector3 Evaluate(std::size_t segment, float u) const;

    std::vector<Key> m_keys;
    std::vector<Segment> m_segments;
};

}  // namespace Vesk
