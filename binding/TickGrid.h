#pragma once
// How raw keys (times in seconds) become document keys: each raw time is put on the document's
// tick grid, and the raw keys are resampled at every grid tick.

#include "kit/core/TimeBaseC.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <span>
#include <utility>
#include <vector>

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
// `time` field; blend(a, b, u) mixes two keys.
template <class Key, class BlendFn>
Key Resample(std::span<const Key> keys, float s, BlendFn blend)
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
        return blend(keys[a], keys[b], u);
    };
    if (k == n) return between(n - 2, n - 1, 1.0f);
    if (k == 0) return between(0, 1, 0.0f);
    return between(k - 1, k, 0.0f);
}

// The same with the record's own Blend(a, b, u).
template <class Key>
Key Resample(std::span<const Key> keys, float s)
{
    return Resample(keys, s, [](const Key& a, const Key& b, float u) { return Blend(a, b, u); });
}

// The grid ticks of the raw keys' times, each with the raw keys resampled there.
template <class Key, class BlendFn>
std::vector<std::pair<std::int32_t, Key>> ResampleOnGrid(const TimeBaseC& timeBase, std::span<const Key> keys, BlendFn blend)
{
    std::vector<float> times;
    times.reserve(keys.size());
    for (const Key& key : keys) times.push_back(key.time);
    std::vector<std::pair<std::int32_t, Key>> samples;
    for (std::int32_t tick : GridTicks(timeBase, times))
        samples.emplace_back(tick, Resample(keys, GridSeconds(timeBase, tick), blend));
    return samples;
}

template <class Key>
std::vector<std::pair<std::int32_t, Key>> ResampleOnGrid(const TimeBaseC& timeBase, std::span<const Key> keys)
{
    return ResampleOnGrid(timeBase, keys, [](const Key& a, const Key& b, float u) { return Blend(a, b, u); });
}

}  // namespace Vesk
