/*
 * Converts between seconds and document ticks, passing times to the time base in units of 1/65536
 * second.
 */
#include "binding/TickGrid.h"

namespace Vesk {

std::int32_t GridStep(const TimeBaseC& timeBase)
{
    const std::int64_t product = std::int64_t{timeBase.get_timing_b()} * timeBase.get_timing_a();
    // A product of 100 gives step 5; 600 gives 0, which becomes 1, so GridTicks never divides by
    // zero.
    const std::int64_t step = product > 0 ? 512 / product : 0;
    return step > 0 ? static_cast<std::int32_t>(step) : 1;
}

std::set<std::int32_t> GridTicks(const TimeBaseC& timeBase, std::span<const float> seconds)
{
    const std::uint32_t h = static_cast<std::uint32_t>(GridStep(timeBase));
    std::set<std::int32_t> grid;
    for (float time : seconds) {
        const std::int32_t t = TruncateTicks(timeBase.to_ticks(static_cast<double>(time * 65536.0f), 65536.0));
        // Unsigned arithmetic as the document's grid was made; for t >= 0 it is the floor.
        const std::uint32_t down = h * (static_cast<std::uint32_t>(t) / h);
        grid.insert(static_cast<std::int32_t>(down));
        // With step 5, tick 12 adds 10 and 15, while tick 10 adds only itself; the set merges
        // ticks shared by several keys.
        if (static_cast<std::int32_t>(down) != t) grid.insert(static_cast<std::int32_t>(down + h));
    }
    return grid;
}

float GridSeconds(const TimeBaseC& timeBase, std::int32_t tick)
{
    return static_cast<float>(timeBase.from_ticks(static_cast<double>(tick), 65536.0)) * (1.0f / 65536.0f);
}

}  // namespace Vesk
