/*
 * Turns keys into cubic coefficients once, in the constructor, so that GetPosition only has to
 * find the segment and evaluate a polynomial. Segment i runs from key i to key i + 1, and the keys
 * are kept for their times.
 */
#include "foundation/TCBCurve.h"

#include <algorithm>

namespace Vesk {

TCBCurve::TCBCurve(std::vector<Key> keys) : m_keys(std::move(keys))
{
    const std::size_t n = m_keys.size();
    if (n < 2) return;
    m_segments.reserve(n - 1);
    auto key = [this, n](std::ptrdiff_t i) -> const Key& {
        return m_keys[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))];
    };
    for (std::ptrdiff_t i = 0; i + 1 < static_cast<std::ptrdiff_t>(n); ++i) {
        const Key &prev = key(i - 1), &k0 = key(i), &k1 = key(i + 1), &next = key(i + 2);
        const float span = k1.time - k0.time;
        const Vector3 chord = k1.point - k0.point;
        // The factor 2 * span / (k1.time - prev.time) adjusts for uneven spacing and is 1 for even
        // keys. At the first key prev is k0, so it is 2 and, with zero parameters, t0 is the chord
        // itself.
        const Vector3 t0 =
            ((k0.point - prev.point) * (0.5f * (1 + k0.bias) * (1 + k0.continuity)) +
             chord * (0.5f * (1 - k0.bias) * (1 - k0.continuity))) *
            ((1 - k0.tension) * 2 * span / (k1.time - prev.time));
        const Vector3 t1 =
            (chord * (0.5f * (1 + k1.bias) * (1 - k1.continuity)) +
             (next.point - k1.point) * (0.5f * (1 - k1.bias) * (1 + k1.continuity))) *
            ((1 - k1.tension) * 2 * span / (next.time - k0.time));
        // These coefficients make the cubic reach k1.point with slope t1 at u = 1.
        m_segments.push_back({k0.point, t0, chord * 3 - t0 * 2 - t1, t0 + t1 - chord * 2});
    }
}

Vector3 TCBCurve::Evaluate(std::size_t segment, float u) const
{
    const Segment& s = m_segments[segment];
    return ((s.a3 * u + s.a2) * u + s.t0) * u + s.p;
}

Vector3 TCBCurve::GetPosition(float t) const
{
    if (m_segments.empty()) return m_keys.empty() ? Vector3::Zero() : m_keys.front().point;
    // Written as a negation so that a NaN time also gives the start.
    if (!(t > m_keys.front().time)) return Evaluate(0, 0.0f);
    if (t >= m_keys.back().time) return Evaluate(m_segments.size() - 1, 1.0f);
    // The segment i with t(i) <= t < t(i + 1).
    const auto after = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                                        [](float time, const Key& key) { return time < key.time; });
    // Both ends are handled above, so after is neither begin nor end and keys i and i + 1 exist.
    const std::size_t i = static_cast<std::size_t>(after - m_keys.begin()) - 1;
    const float u = (t - m_keys[i].time) / (m_keys[i + 1].time - m_keys[i].time);
    return Evaluate(i, u);
}

}  // namespace Vesk
