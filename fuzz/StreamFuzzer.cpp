// Scene-stream loader: any input either fails cleanly or loads a graph that saves, loads and
// saves again to the same bytes.

#include "engine/core/Stream.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/core/StreamTestClasses.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered =
        (Vesk::Fixture::RegisterTestClasses(), Vesk::Fixture::RegisterSceneTestClasses(), true);
    (void)registered;
    if (size > 1 << 20) return 0;
    const std::int32_t live = Vesk::Object::GetLiveCount();
    {
        Vesk::Stream stream;
        if (stream.LoadFromMemory(0, static_cast<std::int32_t>(size), data)) {
            std::vector<std::uint8_t> first, second;
            if (!stream.SaveToMemory(first)) std::abort();
            Vesk::Stream again;
            if (!again.LoadFromMemory(0, static_cast<std::int32_t>(first.size()), first.data())) std::abort();
            if (!again.SaveToMemory(second) || second != first) std::abort();
        }
    }
    if (Vesk::Object::GetLiveCount() != live) std::abort();  // nothing read may outlive the streams
    return 0;
}
