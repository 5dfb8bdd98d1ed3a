#pragma once
// The stream fuzzer's invariant, shared with the test that replays its finds: any input either
// fails to load, or loads a graph that saves, loads and saves again to the same bytes.

#include "engine/core/Stream.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/core/StreamTestClasses.h"

#include <cstdint>
#include <vector>

namespace Vesk::Fixture {

// The test kinds the fuzzer reads besides the engine's own classes.
inline void RegisterRoundTripClasses()
{
    RegisterTestClasses();
    RegisterSceneTestClasses();
}

enum class RoundTrip { Rejected, Stable, SaveFailed, ReloadFailed, BytesDiffer };

inline RoundTrip CheckRoundTrip(const std::uint8_t* data, std::size_t size)
{
    Stream stream;
    if (!stream.LoadFromMemory(0, static_cast<std::int32_t>(size), data)) return RoundTrip::Rejected;
    std::vector<std::uint8_t> first, second;
    if (!stream.SaveToMemory(first)) return RoundTrip::SaveFailed;
    Stream again;
    if (!again.LoadFromMemory(0, static_cast<std::int32_t>(first.size()), first.data()))
        return RoundTrip::ReloadFailed;
    if (!again.SaveToMemory(second)) return RoundTrip::SaveFailed;
    return second == first ? RoundTrip::Stable : RoundTrip::BytesDiffer;
}

}  // namespace Vesk::Fixture
