#pragma once
// How raw keys (times in seconds) become document keys: each raw time is put on the document's
// tick grid, and the raw keys are resampled at every grid tick.

#include "kit/core/TimeBaseC.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <span>

namespace Vesk {

// A tick count truncated toward zero and held inside int32 (0 for not-a-number).
inline std::int32_t TruncateTicks(double ticks)
{
    const double t = std::trunc(ticks);
    if (std::isnan(t)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t < lo ? lo : (t > hi ? hi : t));
}

// 512 / (timing b x timing a), at least 1.
std::int32_t GridStep(const TimeBaseC& timeBase);

// The grid tick at or below each raw time and, for a time off the grid, the one above as well.
std::set<std::int32_t> GridTicks(const TimeBaseC& timeBase, std::span<const float> seconds);

// A grid tick in seconds, as the resampling takes it.
float GridSeconds(const TimeBaseC& timeBase, std::int32_t tick);

// The raw keys (in ascending time) resampled at s: interpolated between the two keys around s,
// extended from the first or last two outside them; a single key is taken as it is. Key needs a
// `time` field and Blend(a, b, u).
template <class Key>
Key Resample(std::span<const Key> keys, float s)
{
    const std::size_t n = keys.size();
    if (n == 0) return Key{};
    std::size_t k = 0;
    while (k < n && keys[k].time < s) ++k;
    if (n == 1) return keys[0];
    // Two keys at one time give no slope to extend: the nearer end key is taken.
    auto between = [&](std::size_t a, std::size_t b, float atSameTime) {
        const float span = keys[b].time - keys[a].time;
        const float u = span != 0.0f ? (s - keys[a].time) / span : atSameTime;
        return Blend(keys[a], keys[b], u);
    };
    if (k == n) return between(n - 2, n - 1, 1.0f);
    if (k == 0) return between(0, 1, 0.0f);
    return between(k - 1, k, 0.0f);
}

}  // namespace Vesk
